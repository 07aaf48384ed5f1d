// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Addressing.h"

// The logic operations on an accumulator and the condition-code set and
// clear instructions.
namespace Op {

template <Acc R, Mode M, bool E>
struct Logic8 {
    static bool And(CHc11Cpu& cpu);
    static bool Bit(CHc11Cpu& cpu);
    static bool Eor(CHc11Cpu& cpu);
    static bool Ora(CHc11Cpu& cpu);
};

template <bool E>
bool Clc(CHc11Cpu& cpu);
template <bool E>
bool Sec(CHc11Cpu& cpu);
template <bool E>
bool Clv(CHc11Cpu& cpu);
template <bool E>
bool Sev(CHc11Cpu& cpu);
template <bool E>
bool Cli(CHc11Cpu& cpu);
template <bool E>
bool Sei(CHc11Cpu& cpu);

}  // namespace Op
