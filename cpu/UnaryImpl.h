// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Unary.h"

#include <type_traits>

namespace Op {

namespace {

template <auto Where>
constexpr bool kOnAccumulator = std::is_same_v<decltype(Where), Acc>;

// N and Z from r; V and C as given; H, I, X and S untouched.
inline uint8_t Result(CHc11Cpu& cpu, uint8_t r, bool v, bool c) {
    uint8_t f = 0;
    if (r & 0x80) f |= Ccr::N;
    if (r == 0) f |= Ccr::Z;
    if (v) f |= Ccr::V;
    if (c) f |= Ccr::C;
    cpu.CCR = uint8_t((cpu.CCR & ~0x0F) | f);
    return r;
}

// The shifts and rotates: V is N XOR C of the new values.
inline uint8_t Shifted(CHc11Cpu& cpu, uint8_t r, bool c) {
    return Result(cpu, r, bool(r & 0x80) != c, c);
}

inline uint8_t NegOf(CHc11Cpu& cpu, uint8_t m) {
    const uint8_t r = uint8_t(0 - m);
    return Result(cpu, r, r == 0x80, r != 0);
}
inline uint8_t ComOf(CHc11Cpu& cpu, uint8_t m) {
    return Result(cpu, uint8_t(~m), false, true);
}
inline uint8_t LsrOf(CHc11Cpu& cpu, uint8_t m) {
    return Shifted(cpu, uint8_t(m >> 1), m & 1);
}
inline uint8_t RorOf(CHc11Cpu& cpu, uint8_t m) {
    return Shifted(cpu, uint8_t(m >> 1 | (cpu.CCR & Ccr::C) << 7), m & 1);
}
inline uint8_t AsrOf(CHc11Cpu& cpu, uint8_t m) {
    return Shifted(cpu, uint8_t(m >> 1 | (m & 0x80)), m & 1);
}
inline uint8_t AslOf(CHc11Cpu& cpu, uint8_t m) {
    return Shifted(cpu, uint8_t(m << 1), m & 0x80);
}
inline uint8_t RolOf(CHc11Cpu& cpu, uint8_t m) {
    return Shifted(cpu, uint8_t(m << 1 | (cpu.CCR & Ccr::C)), m & 0x80);
}
inline uint8_t DecOf(CHc11Cpu& cpu, uint8_t m) {
    return Result(cpu, uint8_t(m - 1), m == 0x80, cpu.Flag(Ccr::C));
}
inline uint8_t IncOf(CHc11Cpu& cpu, uint8_t m) {
    return Result(cpu, uint8_t(m + 1), m == 0x7F, cpu.Flag(Ccr::C));
}

// Accumulator: opcode fetch and one internal cycle. Memory: read, one
// internal cycle, write back at the same address.
template <auto Where, uint8_t (*F)(CHc11Cpu&, uint8_t), bool E>
inline bool Modify(CHc11Cpu& cpu) {
    if constexpr (kOnAccumulator<Where>) {
        cpu.Tick<E>();
        uint8_t& acc = AccRef<Where>(cpu);
        acc = F(cpu, acc);
    } else {
        const uint16_t address = EffectiveAddress<Where, E>(cpu);
        const uint8_t m = cpu.ReadByte<E>(address);
        cpu.Tick<E>();
        cpu.WriteByte<E>(address, F(cpu, m));
    }
    return false;
}

}  // namespace

template <auto W, bool E>
bool Unary<W, E>::Neg(CHc11Cpu& cpu) {
    return Modify<W, NegOf, E>(cpu);
}
template <auto W, bool E>
bool Unary<W, E>::Com(CHc11Cpu& cpu) {
    return Modify<W, ComOf, E>(cpu);
}
template <auto W, bool E>
bool Unary<W, E>::Lsr(CHc11Cpu& cpu) {
    return Modify<W, LsrOf, E>(cpu);
}
template <auto W, bool E>
bool Unary<W, E>::Ror(CHc11Cpu& cpu) {
    return Modify<W, RorOf, E>(cpu);
}
template <auto W, bool E>
bool Unary<W, E>::Asr(CHc11Cpu& cpu) {
    return Modify<W, AsrOf, E>(cpu);
}
template <auto W, bool E>
bool Unary<W, E>::Asl(CHc11Cpu& cpu) {
    return Modify<W, AslOf, E>(cpu);
}
template <auto W, bool E>
bool Unary<W, E>::Rol(CHc11Cpu& cpu) {
    return Modify<W, RolOf, E>(cpu);
}
template <auto W, bool E>
bool Unary<W, E>::Dec(CHc11Cpu& cpu) {
    return Modify<W, DecOf, E>(cpu);
}
template <auto W, bool E>
bool Unary<W, E>::Inc(CHc11Cpu& cpu) {
    return Modify<W, IncOf, E>(cpu);
}

// TST only reads: its last two cycles are internal.
template <auto W, bool E>
bool Unary<W, E>::Tst(CHc11Cpu& cpu) {
    if constexpr (kOnAccumulator<W>) {
        cpu.Tick<E>();
        Result(cpu, AccRef<W>(cpu), false, false);
    } else {
        const uint8_t m = cpu.ReadByte<E>(EffectiveAddress<W, E>(cpu));
        cpu.InternalCycles<E>(2);
        Result(cpu, m, false, false);
    }
    return false;
}

// CLR only writes: the cycle in which the others read is internal, the
// location is not read.
template <auto W, bool E>
bool Unary<W, E>::Clr(CHc11Cpu& cpu) {
    if constexpr (kOnAccumulator<W>) {
        cpu.Tick<E>();
        AccRef<W>(cpu) = 0;
    } else {
        const uint16_t address = EffectiveAddress<W, E>(cpu);
        cpu.InternalCycles<E>(2);
        cpu.WriteByte<E>(address, 0);
    }
    Result(cpu, 0, false, false);
    return false;
}

}  // namespace Op
