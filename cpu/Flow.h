// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Addressing.h"

// Jumps, subroutine calls and returns, NOP and TEST.
namespace Op {

template <Mode M, bool E>
struct Jump {
    static bool Jmp(CHc11Cpu& cpu);
    static bool Jsr(CHc11Cpu& cpu);
};

template <bool E>
bool Bsr(CHc11Cpu& cpu);
template <bool E>
bool Rts(CHc11Cpu& cpu);
template <bool E>
bool Nop(CHc11Cpu& cpu);
template <bool E>
bool Test(CHc11Cpu& cpu);

}  // namespace Op
