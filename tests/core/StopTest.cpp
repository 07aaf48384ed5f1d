// SPDX-License-Identifier: GPL-3.0-or-later
// STOP: however it is reached and however it is left, a step takes bounded
// time, the timer stays held while it lasts and the stopped state ends with it.
#include <gtest/gtest.h>

#include "periph/TimerUnit.h"
#include "support/Machine.h"

namespace {

struct StopMachine : Machine {
    StopMachine() {
        board.SetBoardMode(3);
        board.SetStartAddress(0x8000);
        cpu.Reset();
        cpu.CCR = 0x50;  // S clear, so that STOP stops; X and I as after reset
    }
    uint16_t Tcnt() { return Peek16(0x100E); }  // through the bus: brings the timer up to date
    // The timer never runs ahead of the processor, and never falls far behind.
    void ExpectTimerInStep() {
        EXPECT_LT(uint32_t(cpu.cycleCount - cpu.Unit<CTimerUnit>().syncedCycle), 0x10000u)
            << "cycle " << cpu.cycleCount << " synced " << cpu.Unit<CTimerUnit>().syncedCycle;
    }
};

// LDAA #$CF; STAA $1016; CLRA; TAP; JMP $1016: a STOP opcode in TOC1, whose
// read brings the timer up to date in the middle of the held step.
TEST(Stop, InTheRegisterBlockEveryStepStaysShort) {
    StopMachine m;
    m.Poke(0x8000, {0x86, 0xCF, 0xB7, 0x10, 0x16, 0x4F, 0x06, 0x7E, 0x10, 0x16});
    for (int i = 0; i < 5; ++i)
        m.cpu.Step();
    ASSERT_EQ(m.cpu.PC, 0x1016);
    m.cpu.Step();  // STOP: stopped from here on
    ASSERT_TRUE(m.cpu.stopped);
    const uint16_t tcnt = m.Tcnt();
    for (int i = 0; i < 50; ++i) {
        m.cpu.Step();
        m.ExpectTimerInStep();
    }
    EXPECT_TRUE(m.cpu.stopped);
    EXPECT_EQ(m.Tcnt(), tcnt);
    EXPECT_EQ(m.cpu.PC, 0x1016);
    m.cpu.Reset();  // the reset's own sync must not pay for anything either
    m.ExpectTimerInStep();
    EXPECT_FALSE(m.cpu.stopped);
    EXPECT_EQ(m.cpu.PC, 0x8000);
}

// CLRA; TAP; STOP; NOP at 8000, and a loop elsewhere: BRA * at 8100.
StopMachine& Stopped(StopMachine& m) {
    m.Poke(0x8000, {0x4F, 0x06, 0xCF, 0x01});
    m.Poke(0x8100, {0x20, 0xFE});
    m.Poke(0x8200, {0x01, 0x01});
    m.Poke(0xFFF2, {0x82, 0x00});  // IRQ
    for (int i = 0; i < 3; ++i)
        m.cpu.Step();
    EXPECT_TRUE(m.cpu.stopped);
    return m;
}

TEST(Stop, HeldAcrossTheCycleCounterWrap) {
    StopMachine m;
    Stopped(m);
    m.cpu.cycleCount = m.cpu.Unit<CTimerUnit>().syncedCycle = 0xFFFFFFF0u;
    const uint16_t tcnt = m.Tcnt();
    for (int i = 0; i < 64; ++i) {
        m.cpu.Step();
        m.ExpectTimerInStep();
    }
    EXPECT_LT(m.cpu.cycleCount, 0x100u);
    EXPECT_EQ(m.Tcnt(), tcnt);
    m.cpu.SetIrqLine(false);  // I was clear before STOP: IRQ wakes it
    m.cpu.Step();
    EXPECT_FALSE(m.cpu.stopped);
    EXPECT_EQ(m.cpu.PC, 0x8003);
    EXPECT_EQ(m.cpu.CCR & (Ccr::X | Ccr::I), 0);
}

// An edit through the MCU or memory window while STOP holds ends the stopped
// state: later steps run with the timer going and interrupts sampled.
TEST(Stop, AnEditEndsTheStoppedState) {
    enum Edit { Pc, Ccr, Opcode };
    for (Edit edit : {Pc, Ccr, Opcode}) {
        StopMachine m;
        Stopped(m);
        for (int i = 0; i < 3; ++i)
            m.cpu.Step();
        switch (edit) {
            case Pc:
                m.cpu.PC = 0x8100;
                m.cpu.CCR = 0;
                break;
            case Ccr:
                m.cpu.CCR = 0x01;  // C set, I and X clear
                break;
            case Opcode:
                m.cpu.memory.Write(0x8002, 0x01);  // the STOP becomes a NOP
                m.cpu.CCR = 0;
                break;
        }
        const uint16_t tcnt = m.Tcnt();
        m.cpu.Step();
        EXPECT_EQ(m.cpu.stopped, edit == Ccr) << edit;  // a fresh STOP, with the new CCR
        EXPECT_NE(m.Tcnt(), tcnt) << edit;
        m.cpu.SetIrqLine(false);
        for (int i = 0; i < 3; ++i)
            m.cpu.Step();
        EXPECT_FALSE(m.cpu.stopped) << edit;
        EXPECT_GE(m.cpu.PC, 0x8200) << edit;  // the IRQ was taken (or woke the STOP)
        EXPECT_LE(m.cpu.PC, 0x8203) << edit;
        m.ExpectTimerInStep();
    }
}

TEST(Stop, NoWakeUpSourceIsToldApart) {
    StopMachine m;
    m.Poke(0x8000, {0xCF});  // I and X set from reset
    m.cpu.Step();
    ASSERT_TRUE(m.cpu.stopped);
    EXPECT_TRUE(m.cpu.StopHasNoWakeUp());
    m.cpu.SetXirqLine(false);
    EXPECT_FALSE(m.cpu.StopHasNoWakeUp());
    m.cpu.Step();  // XIRQ wakes STOP even while X masks it
    EXPECT_FALSE(m.cpu.stopped);
    EXPECT_EQ(m.cpu.PC, 0x8001);

    StopMachine irq;
    Stopped(irq);  // I clear: IRQ can still wake it
    EXPECT_FALSE(irq.cpu.StopHasNoWakeUp());
}

// The same for WAI: restarting the program from the MCU window while it waits
// (PC and SP set again) makes the next WAI stack its frame again.
TEST(Wait, AWaitLeftFromOutsideStacksAgain) {
    StopMachine m;
    m.Poke(0x8000, {0x8E, 0x01, 0xF0, 0x3E});  // LDS #$01F0; WAI (I and X set from reset)
    m.cpu.Step();
    m.cpu.Step();
    ASSERT_TRUE(m.cpu.waiting);
    EXPECT_EQ(m.cpu.SP, 0x01F0 - 9);
    m.cpu.Step();
    EXPECT_EQ(m.cpu.SP, 0x01F0 - 9);  // still the same wait
    m.cpu.PC = 0x8000;                // restart
    m.cpu.Step();
    EXPECT_EQ(m.cpu.SP, 0x01F0);
    m.cpu.Step();
    EXPECT_TRUE(m.cpu.waiting);
    EXPECT_EQ(m.cpu.SP, 0x01F0 - 9);  // stacked again: an interrupt returns to 8004
    EXPECT_EQ(m.Peek16(0x01EF), 0x8004);
}

}  // namespace
