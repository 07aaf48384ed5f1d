// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "support/Machine.h"

namespace {

std::string Corpus(const char* name) {
    return std::string(VELMORA_CORPUS_DIR) + "/" + name;
}

// Runs until PC sits on one address for two steps running (a BRA * loop).
bool RunToIdleLoop(CHc11Cpu& cpu, int maxSteps) {
    for (int i = 0; i < maxSteps; ++i) {
        const uint16_t pc = cpu.PC;
        cpu.Step();
        if (cpu.PC == pc) return true;
    }
    return false;
}

TEST(CorpusRun, BubbleSortSortsDescending) {
    Machine m;
    ASSERT_TRUE(LoadFlow::Load(m.board, 1, 0xF029, Corpus("bsort/bsort.gnu.s19")));
    EXPECT_EQ(m.cpu.PC, 0xF029);
    ASSERT_TRUE(RunToIdleLoop(m.cpu, 100000));
    for (uint16_t a = 0x0100; a < 0x0107; ++a)
        EXPECT_GE(m.cpu.memory.Read(a), m.cpu.memory.Read(uint16_t(a + 1))) << a;
    EXPECT_EQ(m.cpu.SP, 0x00FF);
}

TEST(CorpusRun, MonitorFillsPseudoVectorsFromReset) {
    Machine m;
    ASSERT_TRUE(LoadFlow::Load(m.board, 1, 0x0000, Corpus("buffalo25/buf25.s19")));
    const uint16_t start = m.Peek16(0xFFFE);
    m.cpu.Reset();
    EXPECT_EQ(m.cpu.PC, start);
    for (int i = 0; i < 200000; ++i)
        m.cpu.Step();
    // Each pseudo-vector slot in RAM is a JMP (0x7E) to the monitor.
    for (uint16_t slot = 0x00C4; slot < 0x00FF; slot += 3) {
        EXPECT_EQ(m.cpu.memory.Read(slot), 0x7E) << slot;
        EXPECT_GE(m.Peek16(uint16_t(slot + 1)), 0xE000) << slot;
    }
}

// With PE0 high the monitor hands over to a program in the EEPROM, which a
// chip with EEON set has at 0xB600.
TEST(CorpusRun, MonitorJumpsIntoTheEepromWithPe0High) {
    Machine m;
    m.board.configSetting[0] = 0x0D;
    ASSERT_TRUE(LoadFlow::Load(m.board, 1, 0x0000, Corpus("buffalo25/buf25.s19")));
    m.cpu.Reset();
    m.cpu.io.portE.SetPin(0, 1);
    for (int i = 0; i < 3; ++i)
        m.cpu.Step();
    EXPECT_EQ(m.cpu.PC, 0xB600);
    EXPECT_EQ(m.cpu.memory.Read(0xB600), 0xFF);  // erased
    EXPECT_EQ(m.cpu.io.config.value, 0x0D);
}

// With PE0 low the monitor signs on and then waits for a carriage return
// from the serial port: it loops through `input` (0xE387) and `insci`
// (0xE43F, polling SCSR's RDRF) from its start-up code at 0xE085.
TEST(CorpusRun, MonitorWaitsInItsInputLoop) {
    Machine m;
    ASSERT_TRUE(LoadFlow::Load(m.board, 1, 0xE000, Corpus("buffalo25/buf25.s19")));
    for (int i = 0; i < 2000000; ++i)
        m.cpu.Step();
    bool polled = false, looped = false;
    for (int i = 0; i < 5000; ++i) {
        m.cpu.Step();
        polled |= m.cpu.PC == 0xE43F;
        looped |= m.cpu.PC == 0xE085;
        ASSERT_GE(m.cpu.PC, 0xE080) << i;
        ASSERT_LT(m.cpu.PC, 0xE450) << i;
    }
    EXPECT_TRUE(polled);
    EXPECT_TRUE(looped);
}

}  // namespace
