// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "core/Hc11Cpu.h"

// Addressing modes and register selectors shared by the instruction families.
// Handlers are templates over these and are instantiated for the forms that
// the opcode map uses; each operand access is built from the Tick-ing
// helpers of CHc11Cpu, so the bus cycles of a handler are its cycle count.
// The last parameter of every handler, E, is the timer mode it runs in
// (CHc11Cpu::timerEveryCycle): each handler exists once for either mode, and
// the run picks the table of its mode once.

enum class Mode { Imm, Dir, Ext, IndX, IndY };
enum class Acc { A, B };
enum class Reg16 { D, X, Y, SP };

template <Acc R>
inline uint8_t& AccRef(CHc11Cpu& cpu) {
    if constexpr (R == Acc::A)
        return cpu.A;
    else
        return cpu.B;
}

template <Reg16 R>
inline uint16_t Get16(const CHc11Cpu& cpu) {
    if constexpr (R == Reg16::D)
        return cpu.D();
    else if constexpr (R == Reg16::X)
        return cpu.X;
    else if constexpr (R == Reg16::Y)
        return cpu.Y;
    else
        return cpu.SP;
}

template <Reg16 R>
inline void Set16(CHc11Cpu& cpu, uint16_t value) {
    if constexpr (R == Reg16::D)
        cpu.SetD(value);
    else if constexpr (R == Reg16::X)
        cpu.X = value;
    else if constexpr (R == Reg16::Y)
        cpu.Y = value;
    else
        cpu.SP = value;
}

// The effective address of a memory operand (not for immediate operands).
template <Mode M, bool E>
inline uint16_t EffectiveAddress(CHc11Cpu& cpu) {
    static_assert(M != Mode::Imm, "an immediate operand has no address");
    if constexpr (M == Mode::Dir)
        return cpu.DirectAddress<E>();
    else if constexpr (M == Mode::Ext)
        return cpu.ExtendedAddress<E>();
    else if constexpr (M == Mode::IndX)
        return cpu.IndexedAddress<E>(cpu.X);
    else
        return cpu.IndexedAddress<E>(cpu.Y);
}

// An 8-bit operand: the immediate byte or the byte at the effective address.
template <Mode M, bool E>
inline uint8_t Operand8(CHc11Cpu& cpu) {
    if constexpr (M == Mode::Imm)
        return cpu.FetchByte<E>();
    else
        return cpu.ReadByte<E>(EffectiveAddress<M, E>(cpu));
}

// A 16-bit operand, big-endian, high byte first.
template <Mode M, bool E>
inline uint16_t Operand16(CHc11Cpu& cpu) {
    if constexpr (M == Mode::Imm)
        return cpu.FetchWord<E>();
    else
        return cpu.ReadWord<E>(EffectiveAddress<M, E>(cpu));
}

// The end of every relative branch: the condition is decided first; a taken
// branch reads its offset, one that is not taken spends that cycle without a
// read and steps over it. One internal cycle follows either way.
template <bool E>
inline bool BranchIf(CHc11Cpu& cpu, bool taken) {
    if (taken) {
        cpu.PC = cpu.RelativeTarget<E>();
    } else {
        cpu.Tick<E>();
        ++cpu.PC;
    }
    cpu.Tick<E>();
    return false;
}
