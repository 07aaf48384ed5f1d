// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "support/GnuListing.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include "PeriphHelpers.h"
#include "periph/TimerUnit.h"
#include "support/Machine.h"

namespace {

// Notes the cycle count of every store to the pin it watches.
struct CycleLog : CPinObserver {
    explicit CycleLog(CHc11Cpu& cpu_) : cpu(cpu_) {}
    void PinChanged(uint8_t level) override {
        cycles.push_back(cpu.cycleCount);
        levels.push_back(level);
    }
    CHc11Cpu& cpu;
    std::vector<uint32_t> cycles;
    std::vector<uint8_t> levels;
};

TEST(TimerProgram, OutputCompareInterruptTogglesPa6) {
    const std::string base = std::string(VELMORA_PROGRAM_DIR) + "/periph_oc_toggle";
    CHc11Board board;
    ASSERT_TRUE(LoadFlow::Load(board, 3, 0x8000, base + ".s19"));
    CHc11Cpu& cpu = board.cpu;
    CycleLog pa6(cpu);
    cpu.io.portA.SetPinObserver(6, &pa6);
    const uint16_t done = LabelAddress(base + ".lst", "done");
    int steps = 0;
    while (cpu.PC != done && steps < 100000) {
        cpu.Step();
        ++steps;
    }
    ASSERT_EQ(cpu.PC, done);
    EXPECT_EQ(cpu.memory.Read(0x0100), 5);
    EXPECT_EQ(cpu.SP, 0x01FF);
    ASSERT_EQ(pa6.levels, (std::vector<uint8_t>{1, 0, 1, 0, 1}));
    EXPECT_EQ(cpu.io.portA.PinLevel(6), 1);
    // The compare register moves on by a fixed period, so the toggles are
    // exactly 1000 cycles apart whatever the interrupt latency.
    for (size_t i = 1; i < pa6.cycles.size(); ++i)
        EXPECT_EQ(pa6.cycles[i] - pa6.cycles[i - 1], 1000u) << i << " at " << pa6.cycles[i];
    EXPECT_EQ(cpu.io.tflg1.value & 0x40, 0);
    cpu.io.portA.ClearPinObserver(6);
}

// LDD TCNT reads both bytes of one moment: the high-byte read latches the
// low byte for the next cycle. Without that, a delay whose LDD straddles a
// rollover of the low byte is 256 counts off and waits a full turn.
TEST(TimerProgram, DelayIdiomAlwaysWaitsItsFortyCycles) {
    const std::string base = std::string(VELMORA_PROGRAM_DIR) + "/periph_delay";
    CHc11Board board;
    ASSERT_TRUE(LoadFlow::Load(board, 3, 0x8000, base + ".s19"));
    CHc11Cpu& cpu = board.cpu;
    const uint16_t loop = LabelAddress(base + ".lst", "loop");
    const uint16_t done = LabelAddress(base + ".lst", "done");
    uint32_t last = 0, longest = 0, shortest = ~0u;
    int loops = 0;
    for (int steps = 0; cpu.PC != done && steps < 1000000; ++steps) {
        cpu.Step();
        if (cpu.PC != loop) continue;
        if (loops++) {
            longest = std::max(longest, cpu.cycleCount - last);
            shortest = std::min(shortest, cpu.cycleCount - last);
        }
        last = cpu.cycleCount;
    }
    ASSERT_EQ(cpu.PC, done);
    EXPECT_EQ(loops, 5000);
    // 40 counts from the read of TCNT, plus the instructions around the wait
    // and the pause.
    EXPECT_GE(shortest, 40u);
    EXPECT_LE(longest, 120u);
}

// TIC1-TIC3 read coherently too: the low byte read in the cycle after the
// high byte is the one latched with it, whatever a capture did meanwhile.
TEST(TimerProgram, InputCaptureReadsAreCoherent) {
    Machine m;
    m.io.tic1.Store(0x12FF);
    EXPECT_EQ(m.Get(Reg::TIC1), 0x12);
    m.io.tic1.Store(0x1300);  // a capture between the two reads
    ++m.cpu.cycleCount;
    EXPECT_EQ(m.Get(Reg::TIC1 + 1), 0xFF);
    ++m.cpu.cycleCount;  // later reads see the register as it is
    EXPECT_EQ(m.Get(Reg::TIC1 + 1), 0x00);
}

// Writing the high byte of TOC2 keeps it from matching in the next cycle,
// while its low byte is written: the half-written value (new high byte, old
// low byte) never sets OC2F, wherever TCNT stands.
TEST(TimerProgram, HalfWrittenCompareNeverMatches) {
    for (uint16_t start = 0x12F0; start < 0x1300; ++start) {
        Machine m;
        m.io.tcnt.Store(start);
        m.cpu.Unit<CTimerUnit>().prescaleCount = 0;
        m.io.toc2.Store(0x00FF);     // low byte 0xFF: the half value is 0x12FF
        const uint16_t at = 0xC000;  // the board's RAM
        const uint8_t code[] = {0xCC, 0x12, 0x34, 0xFD, 0x10, 0x18};  // LDD #$1234; STD TOC2
        for (unsigned i = 0; i < sizeof code; ++i)
            m.cpu.memory.Write(uint16_t(at + i), code[i]);
        m.cpu.PC = at;
        m.cpu.CCR = 0xD0;
        m.cpu.Step();
        m.cpu.Step();
        m.cpu.events.SyncAll();
        EXPECT_EQ(m.io.toc2.Value(), 0x1234);
        EXPECT_EQ(m.io.tflg1.value & 0x40, 0) << std::hex << start;
    }
}

}  // namespace
