// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Addressing.h"

// Loads and stores, transfers and exchanges, and the increments and
// decrements of the index registers and the stack pointer.
namespace Op {

template <Mode M, bool E>
struct Load {
    static bool Ldaa(CHc11Cpu& cpu);
    static bool Ldab(CHc11Cpu& cpu);
    static bool Ldd(CHc11Cpu& cpu);
    static bool Ldx(CHc11Cpu& cpu);
    static bool Ldy(CHc11Cpu& cpu);
    static bool Lds(CHc11Cpu& cpu);
};

// No immediate form.
template <Mode M, bool E>
struct Store {
    static bool Staa(CHc11Cpu& cpu);
    static bool Stab(CHc11Cpu& cpu);
    static bool Std(CHc11Cpu& cpu);
    static bool Stx(CHc11Cpu& cpu);
    static bool Sty(CHc11Cpu& cpu);
    static bool Sts(CHc11Cpu& cpu);
};

template <bool E>
bool Tab(CHc11Cpu& cpu);
template <bool E>
bool Tba(CHc11Cpu& cpu);
template <bool E>
bool Tap(CHc11Cpu& cpu);
template <bool E>
bool Tpa(CHc11Cpu& cpu);
template <bool E>
bool Tsx(CHc11Cpu& cpu);
template <bool E>
bool Tsy(CHc11Cpu& cpu);
template <bool E>
bool Txs(CHc11Cpu& cpu);
template <bool E>
bool Tys(CHc11Cpu& cpu);
template <bool E>
bool Xgdx(CHc11Cpu& cpu);
template <bool E>
bool Xgdy(CHc11Cpu& cpu);
template <bool E>
bool Inx(CHc11Cpu& cpu);
template <bool E>
bool Dex(CHc11Cpu& cpu);
template <bool E>
bool Iny(CHc11Cpu& cpu);
template <bool E>
bool Dey(CHc11Cpu& cpu);
template <bool E>
bool Ins(CHc11Cpu& cpu);
template <bool E>
bool Des(CHc11Cpu& cpu);

}  // namespace Op
