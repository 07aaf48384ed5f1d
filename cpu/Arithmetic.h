// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Addressing.h"

// Addition, subtraction and comparison (8 and 16 bits), decimal adjust,
// multiply, the two divides, the index-plus-B additions and the shifts of D.
namespace Op {

template <Acc R, Mode M, bool E>
struct Alu8 {
    static bool Add(CHc11Cpu& cpu);
    static bool Adc(CHc11Cpu& cpu);
    static bool Sub(CHc11Cpu& cpu);
    static bool Sbc(CHc11Cpu& cpu);
    static bool Cmp(CHc11Cpu& cpu);
};

template <Mode M, bool E>
struct Alu16 {
    static bool Addd(CHc11Cpu& cpu);
    static bool Subd(CHc11Cpu& cpu);
    static bool Cpd(CHc11Cpu& cpu);
    static bool Cpx(CHc11Cpu& cpu);
    static bool Cpy(CHc11Cpu& cpu);
};

template <bool E>
bool Aba(CHc11Cpu& cpu);
template <bool E>
bool Sba(CHc11Cpu& cpu);
template <bool E>
bool Cba(CHc11Cpu& cpu);
template <bool E>
bool Daa(CHc11Cpu& cpu);
template <bool E>
bool Mul(CHc11Cpu& cpu);
template <bool E>
bool Idiv(CHc11Cpu& cpu);
template <bool E>
bool Fdiv(CHc11Cpu& cpu);
template <bool E>
bool Abx(CHc11Cpu& cpu);
template <bool E>
bool Aby(CHc11Cpu& cpu);
template <bool E>
bool Lsrd(CHc11Cpu& cpu);
template <bool E>
bool Asld(CHc11Cpu& cpu);

// The decimal adjustment of A for the current C and H: the value to add and
// whether C is set afterwards.
struct DaaCorrection {
    uint8_t add;
    bool carry;
};
DaaCorrection DecimalCorrection(uint8_t a, bool carry, bool halfCarry);

}  // namespace Op
