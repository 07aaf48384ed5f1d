// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Logic.h"

namespace Op {

template <Acc R, Mode M, bool E>
bool Logic8<R, M, E>::And(CHc11Cpu& cpu) {
    uint8_t& acc = AccRef<R>(cpu);
    acc &= Operand8<M, E>(cpu);
    cpu.SetNZ8(acc);
    return false;
}

template <Acc R, Mode M, bool E>
bool Logic8<R, M, E>::Bit(CHc11Cpu& cpu) {
    cpu.SetNZ8(uint8_t(AccRef<R>(cpu) & Operand8<M, E>(cpu)));
    return false;
}

template <Acc R, Mode M, bool E>
bool Logic8<R, M, E>::Eor(CHc11Cpu& cpu) {
    uint8_t& acc = AccRef<R>(cpu);
    acc ^= Operand8<M, E>(cpu);
    cpu.SetNZ8(acc);
    return false;
}

template <Acc R, Mode M, bool E>
bool Logic8<R, M, E>::Ora(CHc11Cpu& cpu) {
    uint8_t& acc = AccRef<R>(cpu);
    acc |= Operand8<M, E>(cpu);
    cpu.SetNZ8(acc);
    return false;
}

namespace {
template <bool E>
bool ChangeFlag(CHc11Cpu& cpu, uint8_t bit, bool on) {
    cpu.Tick<E>();
    cpu.SetFlag(bit, on);
    return false;
}
}  // namespace

template <bool E>
bool Clc(CHc11Cpu& cpu) {
    return ChangeFlag<E>(cpu, Ccr::C, false);
}
template <bool E>
bool Sec(CHc11Cpu& cpu) {
    return ChangeFlag<E>(cpu, Ccr::C, true);
}
template <bool E>
bool Clv(CHc11Cpu& cpu) {
    return ChangeFlag<E>(cpu, Ccr::V, false);
}
template <bool E>
bool Sev(CHc11Cpu& cpu) {
    return ChangeFlag<E>(cpu, Ccr::V, true);
}
template <bool E>
bool Cli(CHc11Cpu& cpu) {
    cpu.interrupts.Changed();  // the mask falls
    return ChangeFlag<E>(cpu, Ccr::I, false);
}
template <bool E>
bool Sei(CHc11Cpu& cpu) {
    return ChangeFlag<E>(cpu, Ccr::I, true);
}

}  // namespace Op
