// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/DataMovement.h"

namespace Op {

namespace {
template <Acc R, Mode M, bool E>
inline bool Load8(CHc11Cpu& cpu) {
    uint8_t& acc = AccRef<R>(cpu);
    acc = Operand8<M, E>(cpu);
    cpu.SetNZ8(acc);
    return false;
}
template <Reg16 R, Mode M, bool E>
inline bool Load16(CHc11Cpu& cpu) {
    const uint16_t value = Operand16<M, E>(cpu);
    Set16<R>(cpu, value);
    cpu.SetNZ16(value);
    return false;
}
// The stores set the flags before they write: nothing that a write reaches
// reads CCR, and with the write last its slow path (a device's register) is
// the handler's last call, so the fast path needs no saved registers.
template <Acc R, Mode M, bool E>
inline bool Store8(CHc11Cpu& cpu) {
    const uint16_t address = EffectiveAddress<M, E>(cpu);
    const uint8_t value = AccRef<R>(cpu);
    cpu.SetNZ8(value);
    cpu.WriteByte<E>(address, value);
    return false;
}
template <Reg16 R, Mode M, bool E>
inline bool Store16(CHc11Cpu& cpu) {
    const uint16_t address = EffectiveAddress<M, E>(cpu);
    const uint16_t value = Get16<R>(cpu);
    cpu.SetNZ16(value);
    cpu.WriteWord<E>(address, value);
    return false;
}
}  // namespace

template <Mode M, bool E>
bool Load<M, E>::Ldaa(CHc11Cpu& cpu) {
    return Load8<Acc::A, M, E>(cpu);
}
template <Mode M, bool E>
bool Load<M, E>::Ldab(CHc11Cpu& cpu) {
    return Load8<Acc::B, M, E>(cpu);
}
template <Mode M, bool E>
bool Load<M, E>::Ldd(CHc11Cpu& cpu) {
    return Load16<Reg16::D, M, E>(cpu);
}
template <Mode M, bool E>
bool Load<M, E>::Ldx(CHc11Cpu& cpu) {
    return Load16<Reg16::X, M, E>(cpu);
}
template <Mode M, bool E>
bool Load<M, E>::Ldy(CHc11Cpu& cpu) {
    return Load16<Reg16::Y, M, E>(cpu);
}
template <Mode M, bool E>
bool Load<M, E>::Lds(CHc11Cpu& cpu) {
    return Load16<Reg16::SP, M, E>(cpu);
}

template <Mode M, bool E>
bool Store<M, E>::Staa(CHc11Cpu& cpu) {
    return Store8<Acc::A, M, E>(cpu);
}
template <Mode M, bool E>
bool Store<M, E>::Stab(CHc11Cpu& cpu) {
    return Store8<Acc::B, M, E>(cpu);
}
template <Mode M, bool E>
bool Store<M, E>::Std(CHc11Cpu& cpu) {
    return Store16<Reg16::D, M, E>(cpu);
}
template <Mode M, bool E>
bool Store<M, E>::Stx(CHc11Cpu& cpu) {
    return Store16<Reg16::X, M, E>(cpu);
}
template <Mode M, bool E>
bool Store<M, E>::Sty(CHc11Cpu& cpu) {
    return Store16<Reg16::Y, M, E>(cpu);
}
template <Mode M, bool E>
bool Store<M, E>::Sts(CHc11Cpu& cpu) {
    return Store16<Reg16::SP, M, E>(cpu);
}

template <bool E>
bool Tab(CHc11Cpu& cpu) {
    cpu.Tick<E>();
    cpu.B = cpu.A;
    cpu.SetNZ8(cpu.B);
    return false;
}

template <bool E>
bool Tba(CHc11Cpu& cpu) {
    cpu.Tick<E>();
    cpu.A = cpu.B;
    cpu.SetNZ8(cpu.A);
    return false;
}

// X can be cleared but never set; clearing it is remembered, so that RTI
// cannot set it again either.
template <bool E>
bool Tap(CHc11Cpu& cpu) {
    cpu.Tick<E>();
    if (!(cpu.CCR & Ccr::X)) {
        cpu.CCR = uint8_t(cpu.A & ~Ccr::X);
    } else {
        cpu.CCR = cpu.A;
        if (!(cpu.A & Ccr::X)) cpu.xBitCleared = true;
    }
    cpu.interrupts.Changed();  // the mask may have fallen
    return false;
}

template <bool E>
bool Tpa(CHc11Cpu& cpu) {
    cpu.Tick<E>();
    cpu.A = cpu.CCR;
    return false;
}

// The stack transfers let X or Y point at the last pushed byte.
template <bool E>
bool Tsx(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    cpu.X = uint16_t(cpu.SP + 1);
    return false;
}

template <bool E>
bool Tsy(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    cpu.Y = uint16_t(cpu.SP + 1);
    return false;
}

template <bool E>
bool Txs(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    cpu.SP = uint16_t(cpu.X - 1);
    return false;
}

template <bool E>
bool Tys(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    cpu.SP = uint16_t(cpu.Y - 1);
    return false;
}

template <bool E>
bool Xgdx(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    const uint16_t d = cpu.D();
    cpu.SetD(cpu.X);
    cpu.X = d;
    return false;
}

template <bool E>
bool Xgdy(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    const uint16_t d = cpu.D();
    cpu.SetD(cpu.Y);
    cpu.Y = d;
    return false;
}

// The index increments and decrements change Z only.
namespace {
template <bool E>
inline bool StepIndex(CHc11Cpu& cpu, uint16_t& index, int delta) {
    cpu.InternalCycles<E>(2);
    index = uint16_t(index + delta);
    cpu.SetFlag(Ccr::Z, index == 0);
    return false;
}
}  // namespace

template <bool E>
bool Inx(CHc11Cpu& cpu) {
    return StepIndex<E>(cpu, cpu.X, 1);
}
template <bool E>
bool Dex(CHc11Cpu& cpu) {
    return StepIndex<E>(cpu, cpu.X, -1);
}
template <bool E>
bool Iny(CHc11Cpu& cpu) {
    return StepIndex<E>(cpu, cpu.Y, 1);
}
template <bool E>
bool Dey(CHc11Cpu& cpu) {
    return StepIndex<E>(cpu, cpu.Y, -1);
}

template <bool E>
bool Ins(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    ++cpu.SP;
    return false;
}

template <bool E>
bool Des(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    --cpu.SP;
    return false;
}

}  // namespace Op
