// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "support/GnuListing.h"

#include <fstream>
#include <sstream>
#include <string>

#include "support/Machine.h"

namespace {

TEST(ProgramRun, TimerInterruptSwiAndIllegalOpcode) {
    const std::string base = std::string(VELMORA_PROGRAM_DIR) + "/core_interrupts";
    Machine m;
    ASSERT_TRUE(LoadFlow::Load(m.board, 3, 0x8000, base + ".s19"));
    const uint16_t done = LabelAddress(base + ".lst", "done");
    int steps = 0;
    while (m.cpu.PC != done && steps < 200000) {
        m.cpu.Step();
        ++steps;
    }
    ASSERT_EQ(m.cpu.PC, done);
    EXPECT_EQ(m.cpu.memory.Read(0x0100), 2);  // two overflows counted
    EXPECT_EQ(m.cpu.memory.Read(0x0101), 1);  // one SWI
    EXPECT_EQ(m.cpu.memory.Read(0x0102), 0x5A);
    // Every frame was pulled again but the trap's, whose return address is
    // the illegal byte itself.
    EXPECT_EQ(m.cpu.SP, 0x01FF - 9);
    EXPECT_EQ(m.Peek16(0x0104), LabelAddress(base + ".lst", "bad"));
    // The second overflow comes 2 x 65536 cycles after reset, give or take
    // the instructions around it.
    EXPECT_GT(m.cpu.cycleCount, 2u * 65536u);
    EXPECT_LT(m.cpu.cycleCount, 2u * 65536u + 200u);
}

}  // namespace
