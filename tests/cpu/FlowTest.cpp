// SPDX-License-Identifier: GPL-3.0-or-later
// Branches, jumps, subroutine calls and returns.

#include "support/Machine.h"

#include <gtest/gtest.h>

namespace {

using namespace Ccr;

TEST(Flow, BranchConditions) {
    struct BranchCase {
        uint8_t opcode;
        uint8_t ccr;
        bool taken;
    };
    const BranchCase cases[] = {
        {0x20, 0, true},  {0x21, 0xFF, false}, {0x22, 0, true},      {0x22, C, false},
        {0x22, Z, false}, {0x23, 0, false},    {0x23, C, true},      {0x23, Z, true},
        {0x24, 0, true},  {0x24, C, false},    {0x25, C, true},      {0x25, N | Z | V, false},
        {0x26, 0, true},  {0x26, Z, false},    {0x27, Z, true},      {0x27, N | V | C, false},
        {0x28, 0, true},  {0x28, V, false},    {0x29, V, true},      {0x29, N | Z | C, false},
        {0x2A, 0, true},  {0x2A, N, false},    {0x2B, N, true},      {0x2B, Z | V | C, false},
        {0x2C, 0, true},  {0x2C, N | V, true}, {0x2C, V, false},     {0x2C, N, false},
        {0x2D, V, true},  {0x2D, N, true},     {0x2D, N | V, false}, {0x2D, Z | C, false},
        {0x2E, 0, true},  {0x2E, N | V, true}, {0x2E, Z, false},     {0x2E, N, false},
        {0x2F, Z, true},  {0x2F, N, true},     {0x2F, N | V, false}, {0x2F, C, false},
    };
    for (const BranchCase& c : cases) {
        Machine m(Machine::Setup::VectorStubs);
        m.cpu.CCR = c.ccr;
        EXPECT_EQ(m.Run({c.opcode, 0x10}), 3u);
        EXPECT_EQ(m.cpu.PC, c.taken ? 0x8012 : 0x8002)
            << std::hex << "opcode " << int(c.opcode) << " ccr " << int(c.ccr);
        EXPECT_EQ(m.cpu.CCR, c.ccr);
    }
}

// Signed branches after a real compare: 0x80 - 0x01 overflows (N = 0, V = 1).
TEST(Flow, BltAfterCompareOfMostNegativeNumber) {
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.A = 0x80;
    m.Poke(Machine::kCode, {0x81, 0x01, 0x2D, 0x10});  // CMPA #1; BLT +16
    m.cpu.PC = Machine::kCode;
    m.cpu.Step();
    m.cpu.Step();
    EXPECT_EQ(m.cpu.PC, 0x8014);
}

TEST(Flow, BranchToItselfLoops) {
    Machine m(Machine::Setup::VectorStubs);
    EXPECT_EQ(m.Run({0x20, 0xFE}), 3u);
    EXPECT_EQ(m.cpu.PC, Machine::kCode);
    EXPECT_EQ(m.StepCycles(), 3u);
    EXPECT_EQ(m.cpu.PC, Machine::kCode);

    // A backward offset of 0x80 from the end of a branch at 0x8010.
    Machine b(Machine::Setup::VectorStubs);
    b.Poke(0x8010, {0x20, 0x80});
    b.cpu.PC = 0x8010;
    b.cpu.Step();
    EXPECT_EQ(b.cpu.PC, 0x7F92);
}

TEST(Flow, BsrJsrRtsAndJmp) {
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.SP = 0x01F0;
    EXPECT_EQ(m.Run({0x8D, 0x10}), 6u);  // BSR
    EXPECT_EQ(m.cpu.PC, 0x8012);
    EXPECT_EQ(m.Peek(0x01F0), 0x02);
    EXPECT_EQ(m.Peek(0x01EF), 0x80);
    EXPECT_EQ(m.cpu.SP, 0x01EE);

    Machine j(Machine::Setup::VectorStubs);
    j.cpu.SP = 0x01F0;
    j.Poke(0x9000, {0x39});                    // RTS
    EXPECT_EQ(j.Run({0xBD, 0x90, 0x00}), 6u);  // JSR 0x9000
    EXPECT_EQ(j.cpu.PC, 0x9000);
    EXPECT_EQ(j.Peek(0x01F0), 0x03);
    EXPECT_EQ(j.Peek(0x01EF), 0x80);
    EXPECT_EQ(j.cpu.SP, 0x01EE);
    EXPECT_EQ(j.StepCycles(), 5u);
    EXPECT_EQ(j.cpu.PC, 0x8003);
    EXPECT_EQ(j.cpu.SP, 0x01F0);

    Machine d(Machine::Setup::VectorStubs);
    d.cpu.Y = 0x9000;
    EXPECT_EQ(d.Run({0x18, 0xAD, 0x20}), 7u);  // JSR 0x20,Y
    EXPECT_EQ(d.cpu.PC, 0x9020);
    EXPECT_EQ(d.Peek16(uint16_t(d.cpu.SP + 1)), 0x8003);

    Machine x(Machine::Setup::VectorStubs);
    x.cpu.X = 0x9000;
    EXPECT_EQ(x.Run({0x6E, 0xFF}), 3u);  // JMP 0xFF,X: unsigned offset
    EXPECT_EQ(x.cpu.PC, 0x90FF);
    x.cpu.Y = 0xA000;
    EXPECT_EQ(x.Run({0x18, 0x6E, 0x01}), 4u);
    EXPECT_EQ(x.cpu.PC, 0xA001);
}

}  // namespace
