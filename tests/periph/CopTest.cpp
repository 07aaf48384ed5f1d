// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <initializer_list>

#include "PeriphHelpers.h"
#include "support/Machine.h"
#include "periph/Cop.h"

namespace {

constexpr unsigned OPTION = 0x39, COPRST = 0x3A;
constexpr uint16_t kProgram = 0xC000;
constexpr uint16_t kCopEntry = 0xC100;
constexpr uint16_t kClockMonitorEntry = 0xC200;

// Brief Case with the given CONFIG: code at 0xC000, the COP and clock
// monitor vectors at their own BRA * loops.
struct CopMachine : Machine {
    explicit CopMachine(uint8_t config, std::initializer_list<uint8_t> code) {
        board.configSetting[0] = config;
        board.SetBoardMode(1);
        board.SetStartAddress(kProgram);
        Poke(0xFFFA, {kCopEntry >> 8, kCopEntry & 0xFF, kClockMonitorEntry >> 8,
                      kClockMonitorEntry & 0xFF});
        Poke(kCopEntry, {0x20, 0xFE});
        Poke(kClockMonitorEntry, {0x20, 0xFE});
        Poke(kProgram, code);
        cpu.Reset();
    }
    void Poke(uint16_t at, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes)
            cpu.memory.Write(at++, b);
    }
    // Steps until a reset the chip made or `cycles` have passed.
    void RunFor(uint32_t cycles) {
        const uint32_t resets = cpu.chipResets;
        while (cpu.cycleCount < cycles && cpu.chipResets == resets)
            cpu.Step();
    }
};

// An idle loop that never services the watchdog: the reset comes one
// E/2^15 period after the nominal timeout of the rate, through 0xFFFA.
TEST(Cop, TimeoutOfEachRateResetsThroughTheCopVector) {
    for (uint8_t rate = 0; rate < 4; ++rate) {
        CopMachine m(0x08, {0x20, 0xFE});  // BRA *
        m.Put(OPTION, rate);
        const uint32_t expected = ((1u << (2 * rate)) + 1) * CCop::kTapCycles;
        m.RunFor(expected + 100);
        ASSERT_EQ(m.cpu.chipResets, 1u) << int(rate);
        EXPECT_EQ(m.cpu.lastResetCause, ResetCause::Cop);
        EXPECT_GE(m.cpu.cyclesBeforeReset, expected) << int(rate);
        EXPECT_LT(m.cpu.cyclesBeforeReset, expected + 3) << int(rate);  // within the BRA
        EXPECT_EQ(m.cpu.PC, kCopEntry);
        EXPECT_EQ(m.Get(OPTION) & 3, 0);  // a real reset: the registers too
    }
}

// A watchdog that resets the chip over and over: the E-clock total counts
// every cycle before each reset and after the last one.
TEST(Cop, EClockTotalGoesOnAcrossItsResets) {
    CopMachine m(0x08, {0x20, 0xFE});  // BRA *, rate 0: a reset every 2^16 cycles
    const uint64_t start = m.cpu.eClockTotal.Now() - m.cpu.cycleCount;
    uint64_t before = 0;  // the cycles of the resets so far
    while (m.cpu.chipResets < 40) {
        const uint32_t resets = m.cpu.chipResets;
        m.cpu.Step();
        if (m.cpu.chipResets != resets) before += m.cpu.cyclesBeforeReset;
    }
    EXPECT_EQ(m.cpu.eClockTotal.Now() - start, before + m.cpu.cycleCount);
    EXPECT_GT(before, 40u * 65536u);
}

// Writing 0x55 then 0xAA to COPRST clears the watchdog; 0xAA alone does not.
TEST(Cop, ServicingKeepsItQuiet) {
    const struct {
        uint8_t first;
        unsigned resets;
    } cases[] = {{0x55, 0}, {0xAA, 1}, {0x00, 1}};
    for (const auto& c : cases) {
        // loop: LDAA #first; STAA COPRST; LDAA #$AA; STAA COPRST;
        //       LDX #4000; dly: DEX; BNE dly; BRA loop    (about 24,000 cycles)
        CopMachine m(0x08, {0x86, c.first, 0xB7, 0x10, COPRST, 0x86, 0xAA, 0xB7, 0x10, COPRST, 0xCE,
                            0x0F, 0xA0, 0x09, 0x26, 0xFD, 0x20, 0xEE});
        m.RunFor(1000000);
        EXPECT_EQ(m.cpu.chipResets, c.resets) << int(c.first);
    }
}

TEST(Cop, NocopAndDisrHoldItOff) {
    CopMachine nocop(0x0C, {0x20, 0xFE});
    nocop.RunFor(500000);
    EXPECT_EQ(nocop.cpu.chipResets, 0u);
    CopMachine disr(0x08, {0x20, 0xFE});
    disr.io.test1.value = 0x08;
    disr.RunFor(500000);
    EXPECT_EQ(disr.cpu.chipResets, 0u);
}

// With CME set STOP stops the clock, and the clock monitor resets the chip
// through 0xFFFC; without it STOP just stops.
TEST(Cop, StopWithTheClockMonitorOnResetsThroughItsVector) {
    for (uint8_t cme : {0x08, 0x00}) {
        // LDAA #cme; STAA OPTION; TPA; ANDA #$7F; TAP (S clear); STOP
        CopMachine m(0x0C, {0x86, cme, 0xB7, 0x10, OPTION, 0x07, 0x84, 0x7F, 0x06, 0xCF});
        m.RunFor(2000);
        if (cme) {
            EXPECT_EQ(m.cpu.chipResets, 1u);
            EXPECT_EQ(m.cpu.lastResetCause, ResetCause::ClockMonitor);
            EXPECT_EQ(m.cpu.PC, kClockMonitorEntry);
        } else {
            EXPECT_EQ(m.cpu.chipResets, 0u);
            EXPECT_TRUE(m.cpu.stopped);
        }
    }
}

}  // namespace
