// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Arithmetic.h"

namespace Op {

namespace {
constexpr uint8_t kAddFlags = 0x2F;  // H N Z V C
constexpr uint8_t kSubFlags = 0x0F;  // N Z V C
}  // namespace

template <Acc R, Mode M, bool E>
bool Alu8<R, M, E>::Add(CHc11Cpu& cpu) {
    uint8_t& acc = AccRef<R>(cpu);
    acc = cpu.Add8(acc, Operand8<M, E>(cpu), 0, kAddFlags);
    return false;
}

template <Acc R, Mode M, bool E>
bool Alu8<R, M, E>::Adc(CHc11Cpu& cpu) {
    const uint8_t m = Operand8<M, E>(cpu);
    uint8_t& acc = AccRef<R>(cpu);
    acc = cpu.Add8(acc, m, cpu.CCR & Ccr::C, kAddFlags);
    return false;
}

template <Acc R, Mode M, bool E>
bool Alu8<R, M, E>::Sub(CHc11Cpu& cpu) {
    uint8_t& acc = AccRef<R>(cpu);
    acc = cpu.Sub8(acc, Operand8<M, E>(cpu), 0, kSubFlags);
    return false;
}

template <Acc R, Mode M, bool E>
bool Alu8<R, M, E>::Sbc(CHc11Cpu& cpu) {
    const uint8_t m = Operand8<M, E>(cpu);
    uint8_t& acc = AccRef<R>(cpu);
    acc = cpu.Sub8(acc, m, cpu.CCR & Ccr::C, kSubFlags);
    return false;
}

template <Acc R, Mode M, bool E>
bool Alu8<R, M, E>::Cmp(CHc11Cpu& cpu) {
    cpu.Sub8(AccRef<R>(cpu), Operand8<M, E>(cpu), 0, kSubFlags);
    return false;
}

// Every 16-bit operation spends one internal cycle after its operand.
template <Mode M, bool E>
bool Alu16<M, E>::Addd(CHc11Cpu& cpu) {
    const uint16_t m = Operand16<M, E>(cpu);
    cpu.Tick<E>();
    cpu.SetD(cpu.Add16(cpu.D(), m, kSubFlags));
    return false;
}

template <Mode M, bool E>
bool Alu16<M, E>::Subd(CHc11Cpu& cpu) {
    const uint16_t m = Operand16<M, E>(cpu);
    cpu.Tick<E>();
    cpu.SetD(cpu.Sub16(cpu.D(), m, kSubFlags));
    return false;
}

template <Mode M, bool E>
bool Alu16<M, E>::Cpd(CHc11Cpu& cpu) {
    const uint16_t m = Operand16<M, E>(cpu);
    cpu.Tick<E>();
    cpu.Sub16(cpu.D(), m, kSubFlags);
    return false;
}

template <Mode M, bool E>
bool Alu16<M, E>::Cpx(CHc11Cpu& cpu) {
    const uint16_t m = Operand16<M, E>(cpu);
    cpu.Tick<E>();
    cpu.Sub16(cpu.X, m, kSubFlags);
    return false;
}

template <Mode M, bool E>
bool Alu16<M, E>::Cpy(CHc11Cpu& cpu) {
    const uint16_t m = Operand16<M, E>(cpu);
    cpu.Tick<E>();
    cpu.Sub16(cpu.Y, m, kSubFlags);
    return false;
}

template <bool E>
bool Aba(CHc11Cpu& cpu) {
    cpu.Tick<E>();
    cpu.A = cpu.Add8(cpu.A, cpu.B, 0, kAddFlags);
    return false;
}

template <bool E>
bool Sba(CHc11Cpu& cpu) {
    cpu.Tick<E>();
    cpu.A = cpu.Sub8(cpu.A, cpu.B, 0, kSubFlags);
    return false;
}

template <bool E>
bool Cba(CHc11Cpu& cpu) {
    cpu.Tick<E>();
    cpu.Sub8(cpu.A, cpu.B, 0, kSubFlags);
    return false;
}

// The correction of a BCD addition. For the combinations that follow an
// addition of two valid BCD bytes this is the published table; the same rule
// gives a defined result for every other combination.
DaaCorrection DecimalCorrection(uint8_t a, bool carry, bool halfCarry) {
    const unsigned hi = a >> 4;
    const unsigned lo = a & 0x0F;
    DaaCorrection c{0, false};
    if (halfCarry || lo > 9) c.add |= 0x06;
    if (carry || hi > 9 || (hi == 9 && lo > 9)) {
        c.add |= 0x60;
        c.carry = true;
    }
    return c;
}

template <bool E>
bool Daa(CHc11Cpu& cpu) {
    cpu.Tick<E>();
    const DaaCorrection c = DecimalCorrection(cpu.A, cpu.Flag(Ccr::C), cpu.Flag(Ccr::H));
    cpu.A = cpu.Add8(cpu.A, c.add, 0, 0x0D);
    cpu.SetFlag(Ccr::C, c.carry);
    return false;
}

template <bool E>
bool Mul(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(9);
    const uint16_t d = uint16_t(cpu.A * cpu.B);
    cpu.SetD(d);
    cpu.SetFlag(Ccr::C, d & 0x80);
    return false;
}

namespace {
// The divide-by-zero (and FDIV overflow) result: X = 0xFFFF, D kept.
void DivideFault(CHc11Cpu& cpu, unsigned flag) {
    cpu.X = 0xFFFF;
    cpu.CCR = uint8_t((cpu.CCR & ~(Ccr::Z | Ccr::V | Ccr::C)) | flag);
}
void DivideResult(CHc11Cpu& cpu, uint16_t quotient, uint16_t remainder) {
    cpu.X = quotient;
    cpu.SetD(remainder);
    cpu.CCR = uint8_t((cpu.CCR & ~(Ccr::Z | Ccr::V | Ccr::C)) | (quotient == 0 ? Ccr::Z : 0));
}
}  // namespace

template <bool E>
bool Idiv(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(40);
    const uint16_t d = cpu.D();
    if (cpu.X == 0)
        DivideFault(cpu, Ccr::C);
    else
        DivideResult(cpu, uint16_t(d / cpu.X), uint16_t(d % cpu.X));
    return false;
}

template <bool E>
bool Fdiv(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(40);
    const uint16_t d = cpu.D();
    if (cpu.X == 0) {
        DivideFault(cpu, Ccr::V | Ccr::C);  // V: X <= D holds too
    } else if (d >= cpu.X) {
        DivideFault(cpu, Ccr::V);
    } else {
        const uint32_t n = uint32_t(d) << 16;
        DivideResult(cpu, uint16_t(n / cpu.X), uint16_t(n % cpu.X));
    }
    return false;
}

template <bool E>
bool Abx(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    cpu.X = uint16_t(cpu.X + cpu.B);
    return false;
}

template <bool E>
bool Aby(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    cpu.Y = uint16_t(cpu.Y + cpu.B);
    return false;
}

namespace {
void SetShiftFlags16(CHc11Cpu& cpu, uint16_t r, bool carry) {
    const bool n = r & 0x8000;
    uint8_t f = 0;
    if (n) f |= Ccr::N;
    if (r == 0) f |= Ccr::Z;
    if (n != carry) f |= Ccr::V;
    if (carry) f |= Ccr::C;
    cpu.CCR = uint8_t((cpu.CCR & ~0x0F) | f);
}
}  // namespace

template <bool E>
bool Lsrd(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    const uint16_t d = cpu.D();
    const uint16_t r = uint16_t(d >> 1);
    cpu.SetD(r);
    SetShiftFlags16(cpu, r, d & 1);
    return false;
}

template <bool E>
bool Asld(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    const uint16_t d = cpu.D();
    const uint16_t r = uint16_t(d << 1);
    cpu.SetD(r);
    SetShiftFlags16(cpu, r, d & 0x8000);
    return false;
}

}  // namespace Op
