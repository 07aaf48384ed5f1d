#pragma once

#include "cpu/Addressing.h"

// Jumps, subroutine calls and returns, NOP and TEST.
namespace Op {

template <Mode M>
struct Jump {
    static bool Jmp(CHc11Cpu& cpu);
    static bool Jsr(CHc11Cpu& cpu);
};

bool Bsr(CHc11Cpu& cpu);
bool Rts(CHc11Cpu& cpu);
bool Nop(CHc11Cpu& cpu);
bool Test(CHc11Cpu& cpu);

}  // namespace Op
