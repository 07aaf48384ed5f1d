// SPDX-License-Identifier: GPL-3.0-or-later
// Assembled test programs run from reset to their final "bra ." loop.

#include <gtest/gtest.h>

#include <string>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"

namespace {

// Loads the program on the "Rug Warrior Expanded" board at 0x8000 and steps
// until it reaches a branch to itself. Returns the cycles from reset.
uint32_t RunToEnd(CHc11Board& board, const std::string& name) {
    const std::string path = std::string(VELMORA_PROGRAM_DIR) + "/" + name + ".s19";
    EXPECT_TRUE(LoadFlow::Load(board, 3, 0x8000, path)) << path;
    CHc11Cpu& cpu = board.cpu;
    const uint32_t start = cpu.cycleCount;
    for (int steps = 0; steps < 1000000; ++steps) {
        if (cpu.memory.Read(cpu.PC) == 0x20 && cpu.memory.Read(uint16_t(cpu.PC + 1)) == 0xFE)
            return cpu.cycleCount - start;
        cpu.Step();
    }
    ADD_FAILURE() << name << " did not reach its end";
    return 0;
}

uint16_t Word(CHc11Cpu& cpu, uint16_t at) {
    return uint16_t(cpu.memory.Read(at) << 8 | cpu.memory.Read(uint16_t(at + 1)));
}

TEST(Programs, ArithmeticReachesItsKnownResults) {
    CHc11Board board;
    RunToEnd(board, "cpu_arith");
    CHc11Cpu& cpu = board.cpu;
    // The data follows the code; find it from the end of the table sum.
    const uint16_t table = uint16_t(cpu.X - 10);
    const uint16_t n1 = uint16_t(table - 8);
    EXPECT_EQ(Word(cpu, n1), 0x0000);  // 12345678 + 87654329 = 1 00000007
    EXPECT_EQ(Word(cpu, uint16_t(n1 + 2)), 0x0007);
    const uint16_t carry = uint16_t(table + 10);
    EXPECT_EQ(cpu.memory.Read(carry), 0x01);
    EXPECT_EQ(Word(cpu, uint16_t(carry + 1)), 30000);   // MUL
    EXPECT_EQ(Word(cpu, uint16_t(carry + 3)), 4285);    // IDIV quotient
    EXPECT_EQ(Word(cpu, uint16_t(carry + 5)), 5);       // and remainder
    EXPECT_EQ(Word(cpu, uint16_t(carry + 7)), 0x5555);  // FDIV 1/3
    EXPECT_EQ(Word(cpu, uint16_t(carry + 9)), 0x1710);  // 10000 + 0xF000, wrapped
    EXPECT_EQ(Word(cpu, uint16_t(carry + 11)), 0x1234);
    EXPECT_EQ(cpu.D(), 0x1710);
    EXPECT_EQ(cpu.Y, 0x1234);
    EXPECT_EQ(cpu.SP, 0x01FF);
}

TEST(Programs, WaiWakesOnOutputCompareAndTheDelayLoopCountsExactly) {
    CHc11Board board;
    const uint32_t cycles = RunToEnd(board, "cpu_wait");
    CHc11Cpu& cpu = board.cpu;
    EXPECT_EQ(cpu.SP, 0x01FF);
    EXPECT_FALSE(cpu.waiting);
    EXPECT_EQ(cpu.X, 0);
    // Three compares 1000 cycles apart, then the 3 + 100 x 6 cycles of the
    // delay loop and the few instructions around it.
    EXPECT_GT(cycles, 3000u + 603u);
    EXPECT_LT(cycles, 3000u + 603u + 150u);
}

TEST(Programs, CycleCountFromResetToTheEnd) {
    CHc11Board board;
    EXPECT_EQ(RunToEnd(board, "cpu_cycles"), 6280u);
    EXPECT_EQ(board.cpu.X, 0);
    EXPECT_EQ(board.cpu.Y, 0);
    EXPECT_EQ(board.cpu.SP, 0x01FF);
}

}  // namespace
