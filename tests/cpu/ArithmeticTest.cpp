// SPDX-License-Identifier: GPL-3.0-or-later
// Results and condition codes of the arithmetic and logic instructions.

#include "RegisterCase.h"

namespace {

using namespace Ccr;

// Regs fields: a, b, x, y, sp, ccr.
TEST(Arithmetic, EightBitAddSubtractCompare) {
    CheckCases({
        {"ADDA 7F+01", {0x8B, 0x01}, {0x7F, 0, 0, 0, 0x1F0, 0}, {0x80, 0, 0, 0, 0x1F0, H | N | V}},
        {"ADCA FF+00+C",
         {0x89, 0x00},
         {0xFF, 0, 0, 0, 0x1F0, C},
         {0x00, 0, 0, 0, 0x1F0, H | Z | C}},
        {"SUBA 00-01", {0x80, 0x01}, {0x00, 0, 0, 0, 0x1F0, 0}, {0xFF, 0, 0, 0, 0x1F0, N | C}},
        {"SUBA keeps H", {0x80, 0x01}, {0x10, 0, 0, 0, 0x1F0, H}, {0x0F, 0, 0, 0, 0x1F0, H}},
        {"SBCA 00-FF-C", {0x82, 0xFF}, {0x00, 0, 0, 0, 0x1F0, C}, {0x00, 0, 0, 0, 0x1F0, Z | C}},
        {"SBCA A8-A9-C", {0x82, 0xA9}, {0xA8, 0, 0, 0, 0x1F0, C}, {0xFE, 0, 0, 0, 0x1F0, N | C}},
        {"CMPA 80,01", {0x81, 0x01}, {0x80, 0, 0, 0, 0x1F0, N}, {0x80, 0, 0, 0, 0x1F0, V}},
        {"CMPB equal", {0xC1, 0x42}, {0, 0x42, 0, 0, 0x1F0, C}, {0, 0x42, 0, 0, 0x1F0, Z}},
        {"ADDB 80+80", {0xCB, 0x80}, {0, 0x80, 0, 0, 0x1F0, 0}, {0, 0x00, 0, 0, 0x1F0, Z | V | C}},
        {"ABA 08+08", {0x1B}, {0x08, 0x08, 0, 0, 0x1F0, 0}, {0x10, 0x08, 0, 0, 0x1F0, H}},
        {"SBA 00-01", {0x10}, {0x00, 0x01, 0, 0, 0x1F0, 0}, {0xFF, 0x01, 0, 0, 0x1F0, N | C}},
        {"CBA equal", {0x11}, {0x05, 0x05, 0, 0, 0x1F0, N}, {0x05, 0x05, 0, 0, 0x1F0, Z}},
    });
}

TEST(Arithmetic, SixteenBitAddSubtractCompare) {
    CheckCases({
        {"ADDD F09A+1018 keeps H",
         {0xC3, 0x10, 0x18},
         {0xF0, 0x9A, 0, 0, 0x1F0, H},
         {0x00, 0xB2, 0, 0, 0x1F0, H | C}},
        {"ADDD FFFF+0001",
         {0xC3, 0x00, 0x01},
         {0xFF, 0xFF, 0, 0, 0x1F0, 0},
         {0, 0, 0, 0, 0x1F0, Z | C}},
        {"ADDD 00FF+0001",
         {0xC3, 0x00, 0x01},
         {0x00, 0xFF, 0, 0, 0x1F0, Z},
         {0x01, 0x00, 0, 0, 0x1F0, 0}},
        {"ADDD 7FFF+0001",
         {0xC3, 0x00, 0x01},
         {0x7F, 0xFF, 0, 0, 0x1F0, 0},
         {0x80, 0x00, 0, 0, 0x1F0, N | V}},
        {"SUBD 0000-0080",
         {0x83, 0x00, 0x80},
         {0, 0, 0, 0, 0x1F0, 0},
         {0xFF, 0x80, 0, 0, 0x1F0, N | C}},
        {"SUBD 0100-0001",
         {0x83, 0x00, 0x01},
         {0x01, 0x00, 0, 0, 0x1F0, 0},
         {0x00, 0xFF, 0, 0, 0x1F0, 0}},
        {"CPD 8000,0001",
         {0x1A, 0x83, 0x00, 0x01},
         {0x80, 0x00, 0, 0, 0x1F0, 0},
         {0x80, 0x00, 0, 0, 0x1F0, V}},
        {"CPX equal", {0x8C, 0x12, 0x34}, {0, 0, 0x1234, 0, 0x1F0, C}, {0, 0, 0x1234, 0, 0x1F0, Z}},
        {"CPY below",
         {0x18, 0x8C, 0x00, 0x02},
         {0, 0, 0, 0x0001, 0x1F0, 0},
         {0, 0, 0, 0x0001, 0x1F0, N | C}},
    });
}

TEST(Arithmetic, Logic) {
    CheckCases({
        {"EORA 80^80", {0x88, 0x80}, {0x80, 0, 0, 0, 0x1F0, N}, {0x00, 0, 0, 0, 0x1F0, Z}},
        {"EORA 80^7F", {0x88, 0x7F}, {0x80, 0, 0, 0, 0x1F0, Z}, {0xFF, 0, 0, 0, 0x1F0, N}},
        {"ANDA clears V keeps C",
         {0x84, 0x0F},
         {0xF0, 0, 0, 0, 0x1F0, V | C},
         {0x00, 0, 0, 0, 0x1F0, Z | C}},
        {"BITA keeps A", {0x85, 0x80}, {0x81, 0, 0, 0, 0x1F0, 0}, {0x81, 0, 0, 0, 0x1F0, N}},
        {"ORAB", {0xCA, 0x01}, {0, 0x80, 0, 0, 0x1F0, Z | V}, {0, 0x81, 0, 0, 0x1F0, N}},
    });
}

TEST(Arithmetic, UnaryOnAccumulators) {
    CheckCases({
        {"NEGA 80", {0x40}, {0x80, 0, 0, 0, 0x1F0, 0}, {0x80, 0, 0, 0, 0x1F0, N | V | C}},
        {"NEGA 00", {0x40}, {0x00, 0, 0, 0, 0x1F0, C}, {0x00, 0, 0, 0, 0x1F0, Z}},
        {"NEGB 01", {0x50}, {0, 0x01, 0, 0, 0x1F0, 0}, {0, 0xFF, 0, 0, 0x1F0, N | C}},
        {"COMA 00", {0x43}, {0x00, 0, 0, 0, 0x1F0, V}, {0xFF, 0, 0, 0, 0x1F0, N | C}},
        {"LSRA FF", {0x44}, {0xFF, 0, 0, 0, 0x1F0, N}, {0x7F, 0, 0, 0, 0x1F0, V | C}},
        {"LSRB 01", {0x54}, {0, 0x01, 0, 0, 0x1F0, 0}, {0, 0x00, 0, 0, 0x1F0, Z | V | C}},
        {"RORA 02 with C", {0x46}, {0x02, 0, 0, 0, 0x1F0, C}, {0x81, 0, 0, 0, 0x1F0, N | V}},
        {"ROLA 80 with C", {0x49}, {0x80, 0, 0, 0, 0x1F0, C}, {0x01, 0, 0, 0, 0x1F0, V | C}},
        {"ASLA 40", {0x48}, {0x40, 0, 0, 0, 0x1F0, 0}, {0x80, 0, 0, 0, 0x1F0, N | V}},
        {"ASLB C0", {0x58}, {0, 0xC0, 0, 0, 0x1F0, 0}, {0, 0x80, 0, 0, 0x1F0, N | C}},
        {"ASRA 81", {0x47}, {0x81, 0, 0, 0, 0x1F0, 0}, {0xC0, 0, 0, 0, 0x1F0, N | C}},
        {"INCA 7F keeps C", {0x4C}, {0x7F, 0, 0, 0, 0x1F0, C}, {0x80, 0, 0, 0, 0x1F0, N | V | C}},
        {"INCB FF", {0x5C}, {0, 0xFF, 0, 0, 0x1F0, 0}, {0, 0x00, 0, 0, 0x1F0, Z}},
        {"DECA 80 keeps C", {0x4A}, {0x80, 0, 0, 0, 0x1F0, C}, {0x7F, 0, 0, 0, 0x1F0, V | C}},
        {"TSTA 80", {0x4D}, {0x80, 0, 0, 0, 0x1F0, V | C}, {0x80, 0, 0, 0, 0x1F0, N}},
        {"CLRB keeps H", {0x5F}, {0, 0x55, 0, 0, 0x1F0, H | N | C}, {0, 0, 0, 0, 0x1F0, H | Z}},
    });
}

TEST(Arithmetic, DoubleShiftsMultiplyDivide) {
    CheckCases({
        {"LSRD 0001", {0x04}, {0x00, 0x01, 0, 0, 0x1F0, N}, {0, 0, 0, 0, 0x1F0, Z | V | C}},
        {"LSRD moves A0 into B7",
         {0x04},
         {0x01, 0x00, 0, 0, 0x1F0, 0},
         {0x00, 0x80, 0, 0, 0x1F0, 0}},
        {"ASLD 8000", {0x05}, {0x80, 0x00, 0, 0, 0x1F0, 0}, {0, 0, 0, 0, 0x1F0, Z | V | C}},
        {"ASLD moves B7 into A0",
         {0x05},
         {0x40, 0x80, 0, 0, 0x1F0, 0},
         {0x81, 0x00, 0, 0, 0x1F0, N | V}},
        {"MUL 12x34", {0x3D}, {0x12, 0x34, 0, 0, 0x1F0, 0}, {0x03, 0xA8, 0, 0, 0x1F0, C}},
        {"MUL only C",
         {0x3D},
         {0x10, 0x10, 0, 0, 0x1F0, Z | N | C},
         {0x01, 0x00, 0, 0, 0x1F0, Z | N}},
        {"IDIV 1234/1000",
         {0x02},
         {0x12, 0x34, 0x1000, 0, 0x1F0, V | C},
         {0x02, 0x34, 0x0001, 0, 0x1F0, 0}},
        {"IDIV quotient 0",
         {0x02},
         {0x00, 0x05, 0x0010, 0, 0x1F0, N | H},
         {0x00, 0x05, 0x0000, 0, 0x1F0, N | H | Z}},
        {"IDIV by 0", {0x02}, {0x12, 0x34, 0, 0, 0x1F0, Z | V}, {0x12, 0x34, 0xFFFF, 0, 0x1F0, C}},
        {"FDIV 4000/8000", {0x03}, {0x40, 0x00, 0x8000, 0, 0x1F0, 0}, {0, 0, 0x8000, 0, 0x1F0, 0}},
        {"FDIV 0001/0003",
         {0x03},
         {0x00, 0x01, 0x0003, 0, 0x1F0, 0},
         {0x00, 0x01, 0x5555, 0, 0x1F0, 0}},
        {"FDIV D=X", {0x03}, {0x12, 0x34, 0x1234, 0, 0x1F0, C}, {0x12, 0x34, 0xFFFF, 0, 0x1F0, V}},
        {"FDIV by 0",
         {0x03},
         {0x00, 0x01, 0, 0, 0x1F0, N},
         {0x00, 0x01, 0xFFFF, 0, 0x1F0, N | V | C}},
        {"FDIV 0 by 0",
         {0x03},
         {0x00, 0x00, 0, 0, 0x1F0, Z},
         {0x00, 0x00, 0xFFFF, 0, 0x1F0, V | C}},
        {"ABX wraps", {0x3A}, {0, 0x01, 0xFFFF, 0, 0x1F0, 0xFF}, {0, 0x01, 0x0000, 0, 0x1F0, 0xFF}},
        {"ABY unsigned B",
         {0x18, 0x3A},
         {0, 0xFF, 0, 0x1000, 0x1F0, 0},
         {0, 0xFF, 0, 0x10FF, 0x1F0, 0}},
    });
}

// A after an addition of two BCD bytes, per the adjustment table, and a
// combination that no addition of BCD bytes produces.
TEST(Arithmetic, DecimalAdjust) {
    CheckCases({
        {"no correction", {0x19}, {0x45, 0, 0, 0, 0x1F0, 0}, {0x45, 0, 0, 0, 0x1F0, 0}},
        {"low digit above 9", {0x19}, {0x0A, 0, 0, 0, 0x1F0, 0}, {0x10, 0, 0, 0, 0x1F0, 0}},
        {"H set", {0x19}, {0x92, 0, 0, 0, 0x1F0, H}, {0x98, 0, 0, 0, 0x1F0, H | N}},
        {"high digit above 9", {0x19}, {0xA5, 0, 0, 0, 0x1F0, 0}, {0x05, 0, 0, 0, 0x1F0, C}},
        {"9A gives 00", {0x19}, {0x9A, 0, 0, 0, 0x1F0, 0}, {0x00, 0, 0, 0, 0x1F0, Z | C}},
        {"B2 with H", {0x19}, {0xB2, 0, 0, 0, 0x1F0, H}, {0x18, 0, 0, 0, 0x1F0, H | C}},
        {"C set", {0x19}, {0x23, 0, 0, 0, 0x1F0, C}, {0x83, 0, 0, 0, 0x1F0, N | C}},
        {"C and H set", {0x19}, {0x33, 0, 0, 0, 0x1F0, C | H}, {0x99, 0, 0, 0, 0x1F0, C | H | N}},
        {"V untouched", {0x19}, {0x99, 0, 0, 0, 0x1F0, V}, {0x99, 0, 0, 0, 0x1F0, N | V}},
        {"outside the table", {0x19}, {0x3A, 0, 0, 0, 0x1F0, C}, {0xA0, 0, 0, 0, 0x1F0, N | C}},
    });
}

TEST(Arithmetic, ConditionCodeInstructionsChangeOneBit) {
    CheckCases({
        {"CLC", {0x0C}, {0, 0, 0, 0, 0x1F0, 0xFF}, {0, 0, 0, 0, 0x1F0, 0xFE}},
        {"SEC", {0x0D}, {0, 0, 0, 0, 0x1F0, 0x00}, {0, 0, 0, 0, 0x1F0, 0x01}},
        {"CLV", {0x0A}, {0, 0, 0, 0, 0x1F0, 0xFF}, {0, 0, 0, 0, 0x1F0, 0xFD}},
        {"SEV", {0x0B}, {0, 0, 0, 0, 0x1F0, 0x00}, {0, 0, 0, 0, 0x1F0, 0x02}},
        {"CLI", {0x0E}, {0, 0, 0, 0, 0x1F0, 0xFF}, {0, 0, 0, 0, 0x1F0, 0xEF}},
        {"SEI", {0x0F}, {0, 0, 0, 0, 0x1F0, 0x00}, {0, 0, 0, 0, 0x1F0, 0x10}},
    });
}

// The flag helpers against the carry and overflow equations bit by bit, as
// the reference manual states them (H = A3.M3 + M3.!R3 + !R3.A3, ...): every
// 8-bit pair with and without carry in, and 16-bit pairs around every sign
// and carry boundary. The mask keeps the other bits of CCR as they were.
struct FlagReference {
    unsigned carries, overflow;  // per bit: carry (borrow) out, overflow
};
FlagReference AddBits(unsigned a, unsigned b, unsigned r) {
    return {(a & b) | (b & ~r) | (~r & a), (a & b & ~r) | (~a & ~b & r)};
}
FlagReference SubBits(unsigned a, unsigned b, unsigned r) {
    return {(~a & b) | (b & r) | (r & ~a), (a & ~b & ~r) | (~a & b & r)};
}
uint8_t ExpectedFlags(FlagReference f, unsigned r, unsigned sign, bool half) {
    return uint8_t((half && (f.carries & 0x08) ? H : 0) | (r & sign ? N : 0) | (r == 0 ? Z : 0) |
                   (f.overflow & sign ? V : 0) | (f.carries & sign ? C : 0));
}

TEST(Arithmetic, FlagHelpersFollowTheBitEquations) {
    Machine m(Machine::Setup::VectorStubs);
    CHc11Cpu& cpu = m.cpu;
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned b = 0; b < 256; ++b) {
            for (uint8_t carry = 0; carry < 2; ++carry) {
                const uint8_t keep = uint8_t(0xC0 | (a & 0x10));  // S, X and an I that varies
                cpu.CCR = keep;
                const uint8_t sum = cpu.Add8(uint8_t(a), uint8_t(b), carry, 0x2F);
                ASSERT_EQ(sum, uint8_t(a + b + carry));
                ASSERT_EQ(cpu.CCR, keep | ExpectedFlags(AddBits(a, b, sum), sum, 0x80, true))
                    << a << "+" << b << "+" << int(carry);
                cpu.CCR = uint8_t(keep | H);
                const uint8_t diff = cpu.Sub8(uint8_t(a), uint8_t(b), carry, 0x2F);
                ASSERT_EQ(diff, uint8_t(a - b - carry));
                ASSERT_EQ(cpu.CCR, keep | H | ExpectedFlags(SubBits(a, b, diff), diff, 0x80, false))
                    << a << "-" << b << "-" << int(carry);
            }
        }
    }
    const uint16_t edges[] = {0x0000, 0x0001, 0x00FF, 0x0100, 0x7FFE, 0x7FFF,
                              0x8000, 0x8001, 0xFF00, 0xFFFE, 0xFFFF, 0x1234};
    for (uint16_t a : edges) {
        for (unsigned b = 0; b < 0x10000; b += 0x7F) {
            for (uint16_t bb : {uint16_t(b), uint16_t(~b)}) {
                cpu.CCR = 0xF0;
                const uint16_t sum = cpu.Add16(a, bb, 0x0F);
                ASSERT_EQ(sum, uint16_t(a + bb));
                ASSERT_EQ(cpu.CCR, 0xF0 | ExpectedFlags(AddBits(a, bb, sum), sum, 0x8000, false))
                    << a << "+" << bb;
                cpu.CCR = 0xF0;
                const uint16_t diff = cpu.Sub16(a, bb, 0x0F);
                ASSERT_EQ(diff, uint16_t(a - bb));
                ASSERT_EQ(cpu.CCR, 0xF0 | ExpectedFlags(SubBits(a, bb, diff), diff, 0x8000, false))
                    << a << "-" << bb;
                // Only the masked flags change.
                cpu.CCR = 0xFF;
                cpu.Sub16(a, bb, Z);
                ASSERT_EQ(cpu.CCR & ~Z, 0xFF & ~Z);
                ASSERT_EQ(bool(cpu.CCR & Z), diff == 0);
            }
        }
    }
}

}  // namespace
