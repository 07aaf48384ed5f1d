// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/BitOps.h"

namespace Op {

namespace {

// Read, one internal cycle, write back; N and Z from the new value.
template <Mode M, bool Set, bool E>
inline bool ChangeBits(CHc11Cpu& cpu) {
    const uint16_t address = EffectiveAddress<M, E>(cpu);
    const uint8_t mask = cpu.FetchByte<E>();
    const uint8_t m = cpu.ReadByte<E>(address);
    const uint8_t r = Set ? uint8_t(m | mask) : uint8_t(m & ~mask);
    cpu.Tick<E>();
    cpu.WriteByte<E>(address, r);
    cpu.SetNZ8(r);
    return false;
}

// Address byte, mask byte, the read of M, then the branch on the bits.
template <Mode M, bool Set, bool E>
inline bool BranchOnBits(CHc11Cpu& cpu) {
    const uint16_t address = EffectiveAddress<M, E>(cpu);
    const uint8_t mask = cpu.FetchByte<E>();
    const uint8_t m = cpu.ReadByte<E>(address);
    return BranchIf<E>(cpu, Set ? (uint8_t(~m) & mask) == 0 : (m & mask) == 0);
}

}  // namespace

template <Mode M, bool E>
bool BitOps<M, E>::Bset(CHc11Cpu& cpu) {
    return ChangeBits<M, true, E>(cpu);
}
template <Mode M, bool E>
bool BitOps<M, E>::Bclr(CHc11Cpu& cpu) {
    return ChangeBits<M, false, E>(cpu);
}
template <Mode M, bool E>
bool BitOps<M, E>::Brset(CHc11Cpu& cpu) {
    return BranchOnBits<M, true, E>(cpu);
}
template <Mode M, bool E>
bool BitOps<M, E>::Brclr(CHc11Cpu& cpu) {
    return BranchOnBits<M, false, E>(cpu);
}

}  // namespace Op
