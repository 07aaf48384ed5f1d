// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Addressing.h"

// The unary read-modify-write operations. Where is an accumulator (Acc::A,
// Acc::B) or the addressing mode of a memory byte (Mode::Ext, IndX, IndY).
namespace Op {

template <auto Where, bool E>
struct Unary {
    static bool Neg(CHc11Cpu& cpu);
    static bool Com(CHc11Cpu& cpu);
    static bool Lsr(CHc11Cpu& cpu);
    static bool Ror(CHc11Cpu& cpu);
    static bool Asr(CHc11Cpu& cpu);
    static bool Asl(CHc11Cpu& cpu);
    static bool Rol(CHc11Cpu& cpu);
    static bool Dec(CHc11Cpu& cpu);
    static bool Inc(CHc11Cpu& cpu);
    static bool Tst(CHc11Cpu& cpu);
    static bool Clr(CHc11Cpu& cpu);
};

}  // namespace Op
