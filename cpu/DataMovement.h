#pragma once

#include "cpu/Addressing.h"

// Loads and stores, transfers and exchanges, and the increments and
// decrements of the index registers and the stack pointer.
namespace Op {

template <Mode M>
struct Load {
    static bool Ldaa(CHc11Cpu& cpu);
    static bool Ldab(CHc11Cpu& cpu);
    static bool Ldd(CHc11Cpu& cpu);
    static bool Ldx(CHc11Cpu& cpu);
    static bool Ldy(CHc11Cpu& cpu);
    static bool Lds(CHc11Cpu& cpu);
};

// No immediate form.
template <Mode M>
struct Store {
    static bool Staa(CHc11Cpu& cpu);
    static bool Stab(CHc11Cpu& cpu);
    static bool Std(CHc11Cpu& cpu);
    static bool Stx(CHc11Cpu& cpu);
    static bool Sty(CHc11Cpu& cpu);
    static bool Sts(CHc11Cpu& cpu);
};

bool Tab(CHc11Cpu& cpu);
bool Tba(CHc11Cpu& cpu);
bool Tap(CHc11Cpu& cpu);
bool Tpa(CHc11Cpu& cpu);
bool Tsx(CHc11Cpu& cpu);
bool Tsy(CHc11Cpu& cpu);
bool Txs(CHc11Cpu& cpu);
bool Tys(CHc11Cpu& cpu);
bool Xgdx(CHc11Cpu& cpu);
bool Xgdy(CHc11Cpu& cpu);
bool Inx(CHc11Cpu& cpu);
bool Dex(CHc11Cpu& cpu);
bool Iny(CHc11Cpu& cpu);
bool Dey(CHc11Cpu& cpu);
bool Ins(CHc11Cpu& cpu);
bool Des(CHc11Cpu& cpu);

}  // namespace Op
