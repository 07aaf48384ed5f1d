#pragma once

#include "cpu/Addressing.h"

// The logic operations on an accumulator and the condition-code set and
// clear instructions.
namespace Op {

template <Acc R, Mode M>
struct Logic8 {
    static bool And(CHc11Cpu& cpu);
    static bool Bit(CHc11Cpu& cpu);
    static bool Eor(CHc11Cpu& cpu);
    static bool Ora(CHc11Cpu& cpu);
};

bool Clc(CHc11Cpu& cpu);
bool Sec(CHc11Cpu& cpu);
bool Clv(CHc11Cpu& cpu);
bool Sev(CHc11Cpu& cpu);
bool Cli(CHc11Cpu& cpu);
bool Sei(CHc11Cpu& cpu);

}  // namespace Op
