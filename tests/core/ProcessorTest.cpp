// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "support/Machine.h"

namespace {

TEST(Processor, InitialSetupAsANewDocument) {
    Machine m;
    EXPECT_EQ(m.cpu.CCR, Ccr::S | Ccr::X | Ccr::I);
    EXPECT_EQ(m.cpu.PC, 0x0000);
    EXPECT_EQ(m.cpu.cycleCount, 2u);
    EXPECT_EQ(m.cpu.memory.Read(0xFFF6), 0x00);
    EXPECT_EQ(m.cpu.memory.Read(0xFFF7), 0xF4);
    EXPECT_EQ(m.cpu.mode, 3);
    EXPECT_EQ(m.cpu.vectorBase, 0xFFC0);
    // The pseudo-vector rule: SWI at 0x36 to 0x00F4, each entry 2 away in
    // the table 3 away in RAM, from SCI (0x00C4) to the clock monitor
    // (0x00FD); the reserved entries below SCI are not written.
    for (uint16_t off = 0x16, target = 0x00C4; off <= 0x3C; off += 2, target += 3)
        EXPECT_EQ(m.Peek16(uint16_t(0xFFC0 + off)), target) << off;
    EXPECT_EQ(m.Peek16(0xFFFE), 0x0000);
    EXPECT_EQ(m.Peek16(0xFFD4), 0x0000);
}

TEST(Processor, BoardsSetModeRamAndStart) {
    Machine m;
    LoadFlow::Load(m.board, 3, 0x8000, "/nonexistent.s19");
    EXPECT_EQ(m.cpu.PC, 0x8000);
    EXPECT_EQ(m.cpu.memory.Read(0xFFFE), 0x80);
    EXPECT_EQ(m.cpu.memory.Read(0xFFFF), 0x00);
    m.cpu.memory.Write(0x8000, 0x3C);
    EXPECT_EQ(m.cpu.memory.Read(0x8000), 0x3C);
    EXPECT_EQ(m.cpu.io.portB.PinKindOf(0), PinKind::Dedicated);

    LoadFlow::Load(m.board, 2, 0x1234, "/nonexistent.s19");
    EXPECT_EQ(m.cpu.mode, 0);
    EXPECT_EQ(m.cpu.PC, 0x0000);  // the bootstrap ROM's reset vector
    EXPECT_EQ(m.cpu.vectorBase, 0xBFC0);
    EXPECT_EQ(m.cpu.memory.Read(0xBFF4), 0x00);
    EXPECT_EQ(m.cpu.memory.Read(0xBFF5), 0xF1);
    EXPECT_EQ(m.Peek16(0xBFF8), 0x00F7);  // illegal opcode
    EXPECT_EQ(m.Peek16(0xBFD6), 0x00C4);  // SCI
    m.cpu.memory.Write(0xBF10, 0x55);
    EXPECT_EQ(m.cpu.memory.Read(0xBF10), 0x00);  // ROM: dropped
    EXPECT_EQ(m.cpu.io.portD.PinKindOf(5), PinKind::Dedicated);
    EXPECT_EQ(m.cpu.io.portD.PinKindOf(6), PinKind::Input);

    LoadFlow::Load(m.board, 1, 0x0000, "/nonexistent.s19");
    EXPECT_EQ(m.cpu.memory.Read(0xBF10), 0x10);  // ROM disabled: unmapped
    EXPECT_EQ(m.cpu.memory.Read(0xB000), 0x00);  // no mode RAM below 0xC000
    // A board of an earlier load leaves no frozen pins behind.
    EXPECT_EQ(m.cpu.io.portB.PinKindOf(3), PinKind::Output);
    EXPECT_EQ(m.cpu.io.portD.PinKindOf(0), PinKind::Input);
    m.cpu.memory.Write(0x1004, 0xA5);
    EXPECT_EQ(m.cpu.memory.Read(0x1004), 0xA5);
}

TEST(Processor, ResetKeepsRegistersAndMemory) {
    Machine m;
    m.cpu.A = 0x11;
    m.cpu.B = 0x22;
    m.cpu.X = 0x3333;
    m.cpu.Y = 0x4444;
    m.cpu.SP = 0x01FF;
    m.cpu.CCR = 0x01;
    m.cpu.memory.Write(0x0080, 0x99);
    m.cpu.Reset();
    EXPECT_EQ(m.cpu.A, 0x11);
    EXPECT_EQ(m.cpu.B, 0x22);
    EXPECT_EQ(m.cpu.X, 0x3333);
    EXPECT_EQ(m.cpu.Y, 0x4444);
    EXPECT_EQ(m.cpu.SP, 0x01FF);
    EXPECT_EQ(m.cpu.CCR, 0xD0);  // S, X and I, as the chip resets them
    EXPECT_EQ(m.cpu.memory.Read(0x0080), 0x99);
    EXPECT_FALSE(m.cpu.xBitCleared);
}

TEST(Processor, IrqEdgeLatch) {
    Machine m;
    m.cpu.io.option.value = 0x20;  // IRQE: edge sensitive
    m.cpu.SetIrqLine(false);
    m.cpu.SetIrqLine(true);
    EXPECT_TRUE(m.cpu.IsIrqPending());
    m.cpu.Reset();  // a reset does not clear the latch
    m.cpu.io.option.value = 0x20;
    EXPECT_TRUE(m.cpu.IsIrqPending());

    Machine level;
    level.cpu.SetIrqLine(false);
    level.cpu.SetIrqLine(true);
    EXPECT_FALSE(level.cpu.IsIrqPending());
    level.cpu.SetIrqLine(false);
    EXPECT_TRUE(level.cpu.IsIrqPending());
}

// Code at 0x0000 in internal RAM, stack at 0x01FF, I and X clear.
struct Dispatch : Machine {
    Dispatch() {
        cpu.SP = 0x01FF;
        cpu.CCR = 0x00;
        cpu.PC = 0x0040;
        Poke(0x0040, {0x01, 0x01, 0x01, 0x01});  // NOPs
    }
};

TEST(Interrupts, XirqStacksNineBytesIn14Cycles) {
    Dispatch m;
    m.cpu.A = 0xAA;
    m.cpu.B = 0xBB;
    m.cpu.X = 0x1122;
    m.cpu.Y = 0x3344;
    m.cpu.SetXirqLine(false);
    EXPECT_EQ(m.StepCycles(), 14u);
    EXPECT_EQ(m.cpu.SP, 0x01FF - 9);
    EXPECT_EQ(m.cpu.PC, 0x00F1);
    EXPECT_EQ(m.cpu.CCR & (Ccr::X | Ccr::I), Ccr::X | Ccr::I);
    EXPECT_TRUE(m.cpu.xBitCleared);
    // Frame, lowest address first: CCR, B, A, X, Y, PC.
    const uint8_t frame[9] = {0x00, 0xBB, 0xAA, 0x11, 0x22, 0x33, 0x44, 0x00, 0x40};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m.cpu.memory.Read(uint16_t(0x01F7 + i)), frame[i]) << i;
    // With X set a low XIRQ line is ignored.
    Dispatch masked;
    masked.cpu.CCR = Ccr::X;
    masked.cpu.SetXirqLine(false);
    EXPECT_EQ(masked.StepCycles(), 2u);
    EXPECT_EQ(masked.cpu.PC, 0x0041);
}

TEST(Interrupts, TimerOverflowTakenIn14CyclesAndAgainWhileFlagStands) {
    Dispatch m;
    m.cpu.io.tmsk2.value = 0x80;
    m.cpu.io.tflg2.value = 0x80;
    m.Poke(0x00D0, {0x3B});  // RTI in the pseudo-vector slot
    EXPECT_EQ(m.StepCycles(), 14u);
    EXPECT_EQ(m.cpu.PC, 0x00D0);
    EXPECT_TRUE(m.cpu.CCR & Ccr::I);
    EXPECT_EQ(m.cpu.io.tflg2.value & 0x80, 0x80);  // taking it clears nothing
    m.StepCycles();                                // RTI restores I clear
    EXPECT_EQ(m.cpu.PC, 0x0040);
    EXPECT_EQ(m.StepCycles(), 14u);  // at once again
    EXPECT_EQ(m.cpu.PC, 0x00D0);
}

TEST(Interrupts, PselChoosesTheFirstSourceToTry) {
    struct Case {
        uint8_t psel;
        uint16_t vector;
    } cases[] = {{12, 0x00DC} /* OC2 first */, {5, 0x00E8} /* chain: IC1 before OC2 */};
    for (const Case& c : cases) {
        Dispatch m;
        m.cpu.io.tmsk1.value = 0x44;  // OC2 and IC1
        m.cpu.io.tflg1.value = 0x44;
        m.cpu.io.hprio.value = uint8_t((m.cpu.io.hprio.value & 0xF0) | c.psel);
        m.cpu.Step();
        EXPECT_EQ(m.cpu.PC, c.vector) << int(c.psel);
    }
}

// STAF with STAI requests an interrupt through IRQ's vector, which comes
// ahead of the timer's in the chain.
TEST(Interrupts, ParallelStrobeInterruptsThroughIrqsVector) {
    Dispatch m;
    m.cpu.io.pioc.value = 0x80;  // STAF alone
    EXPECT_EQ(m.StepCycles(), 2u);
    EXPECT_EQ(m.cpu.PC, 0x0041);
    m.cpu.io.pioc.value = 0xC0;  // STAF and STAI
    m.cpu.io.tmsk2.value = 0x80;
    m.cpu.io.tflg2.value = 0x80;
    EXPECT_EQ(m.StepCycles(), 14u);
    EXPECT_EQ(m.cpu.PC, 0x00EE);
}

TEST(Interrupts, EdgeLatchedIrqServedOnceIClears) {
    Dispatch m;
    m.cpu.io.option.value = 0x20;
    m.cpu.CCR = Ccr::I;
    m.cpu.SetIrqLine(false);
    m.cpu.SetIrqLine(true);
    m.cpu.Step();  // masked: a NOP
    EXPECT_EQ(m.cpu.PC, 0x0041);
    m.cpu.CCR = 0;
    m.cpu.Step();
    EXPECT_EQ(m.cpu.PC, 0x00EE);
    EXPECT_FALSE(m.cpu.irqEdgeSeen);
}

TEST(Interrupts, NopStepsTimerAsOftenAsItsCycles) {
    Dispatch m;
    const uint16_t before = m.Peek16(0x100E);
    EXPECT_EQ(m.StepCycles(), 2u);
    EXPECT_EQ(m.Peek16(0x100E), uint16_t(before + 2));
}

}  // namespace
