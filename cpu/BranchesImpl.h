// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Branches.h"

namespace Op {

namespace {

template <bool E>
inline bool Branch(CHc11Cpu& cpu, bool taken) {
    return BranchIf<E>(cpu, taken);
}

inline bool C(const CHc11Cpu& cpu) {
    return cpu.CCR & Ccr::C;
}
inline bool Z(const CHc11Cpu& cpu) {
    return cpu.CCR & Ccr::Z;
}
inline bool V(const CHc11Cpu& cpu) {
    return cpu.CCR & Ccr::V;
}
inline bool N(const CHc11Cpu& cpu) {
    return cpu.CCR & Ccr::N;
}
inline bool Less(const CHc11Cpu& cpu) {
    return N(cpu) != V(cpu);
}

}  // namespace

template <bool E>
bool Bra(CHc11Cpu& cpu) {
    return Branch<E>(cpu, true);
}
template <bool E>
bool Brn(CHc11Cpu& cpu) {
    return Branch<E>(cpu, false);
}
template <bool E>
bool Bhi(CHc11Cpu& cpu) {
    return Branch<E>(cpu, !C(cpu) && !Z(cpu));
}
template <bool E>
bool Bls(CHc11Cpu& cpu) {
    return Branch<E>(cpu, C(cpu) || Z(cpu));
}
template <bool E>
bool Bcc(CHc11Cpu& cpu) {
    return Branch<E>(cpu, !C(cpu));
}
template <bool E>
bool Bcs(CHc11Cpu& cpu) {
    return Branch<E>(cpu, C(cpu));
}
template <bool E>
bool Bne(CHc11Cpu& cpu) {
    return Branch<E>(cpu, !Z(cpu));
}
template <bool E>
bool Beq(CHc11Cpu& cpu) {
    return Branch<E>(cpu, Z(cpu));
}
template <bool E>
bool Bvc(CHc11Cpu& cpu) {
    return Branch<E>(cpu, !V(cpu));
}
template <bool E>
bool Bvs(CHc11Cpu& cpu) {
    return Branch<E>(cpu, V(cpu));
}
template <bool E>
bool Bpl(CHc11Cpu& cpu) {
    return Branch<E>(cpu, !N(cpu));
}
template <bool E>
bool Bmi(CHc11Cpu& cpu) {
    return Branch<E>(cpu, N(cpu));
}
template <bool E>
bool Bge(CHc11Cpu& cpu) {
    return Branch<E>(cpu, !Less(cpu));
}
template <bool E>
bool Blt(CHc11Cpu& cpu) {
    return Branch<E>(cpu, Less(cpu));
}
template <bool E>
bool Bgt(CHc11Cpu& cpu) {
    return Branch<E>(cpu, !Z(cpu) && !Less(cpu));
}
template <bool E>
bool Ble(CHc11Cpu& cpu) {
    return Branch<E>(cpu, Z(cpu) || Less(cpu));
}

}  // namespace Op
