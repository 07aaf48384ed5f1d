// SPDX-License-Identifier: GPL-3.0-or-later
// SWI, RTI, WAI, STOP, TEST and the illegal-opcode vector, with the rules
// of the X bit.

#include "support/Machine.h"

#include <gtest/gtest.h>

namespace {

using namespace Ccr;

TEST(InterruptInstructions, SwiStacksNineBytesAndSetsI) {
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.SP = 0x01F0;
    m.cpu.A = 0xAA;
    m.cpu.B = 0xBB;
    m.cpu.X = 0x1122;
    m.cpu.Y = 0x3344;
    m.cpu.CCR = X | N;
    EXPECT_EQ(m.Run({0x3F}), 14u);
    EXPECT_EQ(m.cpu.PC, Machine::VectorTarget(0x36));
    EXPECT_EQ(m.cpu.SP, 0x01E7);
    EXPECT_EQ(m.cpu.CCR, X | N | I);
    const uint8_t frame[] = {0x01, 0x80, 0x44, 0x33, 0x22, 0x11, 0xAA, 0xBB, X | N};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(m.Peek(uint16_t(0x01F0 - i)), frame[i]) << i;

    // RTI pulls the same frame back in twelve cycles.
    m.cpu.A = m.cpu.B = 0;
    m.cpu.X = m.cpu.Y = 0;
    m.Poke(m.cpu.PC, {0x3B});
    EXPECT_EQ(m.StepCycles(), 12u);
    EXPECT_EQ(m.cpu.PC, 0x8001);
    EXPECT_EQ(m.cpu.SP, 0x01F0);
    EXPECT_EQ(m.cpu.A, 0xAA);
    EXPECT_EQ(m.cpu.B, 0xBB);
    EXPECT_EQ(m.cpu.X, 0x1122);
    EXPECT_EQ(m.cpu.Y, 0x3344);
    EXPECT_EQ(m.cpu.CCR, X | N);
}

// An RTI frame at 0x01E8..0x01F0 with the given stacked CCR and PC 0x8000.
void PokeFrame(Machine& m, uint8_t ccr) {
    m.Poke(0x01E8, {ccr, 0, 0, 0, 0, 0, 0, 0x80, 0x00});
    m.cpu.SP = 0x01E7;
}

TEST(InterruptInstructions, RtiCannotSetXOnceItWasCleared) {
    {  // After reset X may come back from the stack.
        Machine m(Machine::Setup::VectorStubs);
        PokeFrame(m, 0xD0);
        m.Run({0x3B});
        EXPECT_EQ(m.cpu.CCR, 0xD0);
        EXPECT_FALSE(m.cpu.xBitCleared);
    }
    {  // A TAP that cleared X: the pulled X is forced to 0.
        Machine m(Machine::Setup::VectorStubs);
        m.cpu.A = 0x00;
        m.Run({0x06});
        PokeFrame(m, 0xD0);
        m.Run({0x3B});
        EXPECT_EQ(m.cpu.CCR, 0x90);
    }
    {  // An RTI that pulls X = 0 clears it for good.
        Machine m(Machine::Setup::VectorStubs);
        PokeFrame(m, 0x00);
        m.Run({0x3B});
        EXPECT_TRUE(m.cpu.xBitCleared);
        PokeFrame(m, 0x40);
        m.Run({0x3B});
        EXPECT_EQ(m.cpu.CCR, 0x00);
    }
    {  // Accepting an XIRQ counts as clearing X.
        Machine m(Machine::Setup::VectorStubs);
        m.cpu.CCR = 0;
        m.cpu.SP = 0x01F0;
        m.cpu.SetXirqLine(false);
        EXPECT_EQ(m.StepCycles(), 14u);
        m.cpu.SetXirqLine(true);
        PokeFrame(m, 0x40);
        m.Run({0x3B});
        EXPECT_EQ(m.cpu.CCR, 0x00);
    }
}

TEST(InterruptInstructions, WaiWithAPendingTimerInterruptWakesInTheSameStep) {
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.SP = 0x01F0;
    m.cpu.CCR = 0;
    m.cpu.io.tmsk2.value = 0x80;
    m.cpu.io.tflg2.value = 0x80;
    // Step would take the interrupt before WAI; the instruction itself is
    // run here. 11 cycles to stack, one of waiting, 2 for the timer-overflow
    // vector: 14 + n with n = 0.
    m.Poke(Machine::kCode, {0x3E});
    m.cpu.PC = Machine::kCode;
    const uint32_t before = m.cpu.cycleCount;
    m.cpu.ExecuteInstruction();
    EXPECT_EQ(m.cpu.cycleCount - before, 14u);
    EXPECT_EQ(m.cpu.PC, Machine::VectorTarget(0x1E));
    EXPECT_FALSE(m.cpu.waiting);
    EXPECT_EQ(m.cpu.CCR, I);
    EXPECT_EQ(m.cpu.SP, 0x01E7);
    EXPECT_EQ(m.Peek16(0x01EF), 0x8001);  // return address after WAI
    EXPECT_EQ(m.Peek(0x01E8), 0x00);      // the CCR from before WAI
}

TEST(InterruptInstructions, WaiWithIrqMaskedWaitsUntilXirq) {
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.SP = 0x01F0;
    m.cpu.CCR = I;
    m.cpu.io.tmsk2.value = 0x80;
    m.cpu.io.tflg2.value = 0x80;
    EXPECT_EQ(m.Run({0x3E}), 12u);
    EXPECT_TRUE(m.cpu.waiting);
    EXPECT_EQ(m.cpu.CCR, I | X);  // shown with X and I set while waiting
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(m.StepCycles(), 1u);
        EXPECT_EQ(m.cpu.PC, Machine::kCode);
    }
    EXPECT_EQ(m.cpu.SP, 0x01E7);  // stacked once
    m.cpu.SetXirqLine(false);
    EXPECT_EQ(m.StepCycles(), 1u + 2u);  // a cycle of waiting, then the XIRQ vector
    EXPECT_EQ(m.cpu.PC, Machine::VectorTarget(0x34));
    EXPECT_FALSE(m.cpu.waiting);
    EXPECT_EQ(m.cpu.CCR, I | X);
    EXPECT_TRUE(m.cpu.xBitCleared);
    EXPECT_EQ(m.cpu.SP, 0x01E7);
}

TEST(InterruptInstructions, WaiWakesOnTheIrqLine) {
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.SP = 0x01F0;
    m.cpu.CCR = X;
    m.Run({0x3E});
    EXPECT_TRUE(m.cpu.waiting);
    EXPECT_EQ(m.StepCycles(), 1u);
    m.cpu.SetIrqLine(false);
    EXPECT_EQ(m.StepCycles(), 3u);
    EXPECT_EQ(m.cpu.PC, Machine::VectorTarget(0x32));
    EXPECT_EQ(m.cpu.CCR, X | I);
}

TEST(InterruptInstructions, StopWithSSetIsANoOperation) {
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.CCR = S | N;
    EXPECT_EQ(m.Run({0xCF}), 2u);
    EXPECT_EQ(m.cpu.PC, 0x8001);
    EXPECT_EQ(m.cpu.CCR, S | N);
    EXPECT_FALSE(m.cpu.stopped);
}

TEST(InterruptInstructions, StopHoldsTheProcessorAndTheTimer) {
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.CCR = Z;
    EXPECT_EQ(m.Run({0xCF, 0x01}), 1u);
    EXPECT_TRUE(m.cpu.stopped);
    EXPECT_EQ(m.cpu.CCR, Z | X | I);
    const uint16_t tcnt = m.Peek16(0x100E);
    for (int i = 0; i < 100; ++i)
        EXPECT_EQ(m.StepCycles(), 1u);
    EXPECT_EQ(m.cpu.PC, Machine::kCode);
    EXPECT_EQ(m.Peek16(0x100E), tcnt);  // the timer is held completely
    // I clear: a low IRQ line wakes it, and the next step takes the IRQ.
    // OPTION.DLY is set from reset: the wake-up waits the oscillator's
    // start-up delay, which the timer counts.
    m.cpu.SetIrqLine(false);
    EXPECT_EQ(m.StepCycles(), 1u + 4064u);
    EXPECT_EQ(uint16_t(m.Peek16(0x100E) - tcnt), 4064u);
    EXPECT_FALSE(m.cpu.stopped);
    EXPECT_EQ(m.cpu.CCR, Z);
    EXPECT_EQ(m.cpu.PC, 0x8001);
    m.cpu.SP = 0x01F0;
    EXPECT_EQ(m.StepCycles(), 14u);
    EXPECT_EQ(m.cpu.PC, Machine::VectorTarget(0x32));
}

// With OPTION.DLY cleared (in the first 64 cycles) the wake-up goes on at
// once, however it comes: the XIRQ line already low as STOP runs, or later.
TEST(InterruptInstructions, StopWithDlyClearWakesWithoutTheDelay) {
    for (bool lowFirst : {true, false}) {
        Machine m(Machine::Setup::VectorStubs);
        m.cpu.io.option.Write(m.cpu.io.option.value & ~COptionRegister::kDly);
        ASSERT_EQ(m.cpu.io.option.value & COptionRegister::kDly, 0);
        m.cpu.CCR = I | X;
        if (lowFirst) m.cpu.SetXirqLine(false);
        EXPECT_EQ(m.Run({0xCF, 0x01}), 1u) << lowFirst;
        EXPECT_EQ(m.cpu.stopped, !lowFirst) << lowFirst;
        m.cpu.SetXirqLine(false);
        if (!lowFirst) {
            EXPECT_EQ(m.StepCycles(), 1u);
        }
        EXPECT_FALSE(m.cpu.stopped) << lowFirst;
        EXPECT_EQ(m.StepCycles(), 2u) << lowFirst;  // the NOP
        EXPECT_EQ(m.cpu.PC, 0x8002) << lowFirst;
    }
}

TEST(InterruptInstructions, StopWithIrqMaskedWakesOnlyOnXirq) {
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.CCR = I | X;
    m.cpu.io.tmsk2.value = 0x80;
    m.cpu.io.tflg2.value = 0x80;  // timer sources do not wake STOP
    m.Run({0xCF, 0x01});
    m.cpu.SetIrqLine(false);
    for (int i = 0; i < 3; ++i)
        m.cpu.Step();
    EXPECT_TRUE(m.cpu.stopped);
    m.cpu.SetXirqLine(false);
    m.cpu.Step();
    EXPECT_FALSE(m.cpu.stopped);
    EXPECT_EQ(m.cpu.CCR, I | X);  // X set: execution just continues after STOP
    EXPECT_EQ(m.cpu.PC, 0x8001);
    EXPECT_EQ(m.StepCycles(), 2u);  // the NOP
}

TEST(InterruptInstructions, TestOpcodeIsIllegalOutsideSpecialTestMode) {
    CHc11Board board;
    board.SetBoardMode(2);  // bootstrap mode: vectors at 0xBFC0
    board.SetStartAddress(0x8000);
    board.cpu.Reset();
    CHc11Cpu& cpu = board.cpu;
    const uint16_t target = uint16_t(cpu.memory.Read(0xBFF8) << 8 | cpu.memory.Read(0xBFF9));
    cpu.memory.Write(0x8000, 0x00);
    cpu.PC = 0x8000;
    const uint32_t before = cpu.cycleCount;
    cpu.Step();
    EXPECT_EQ(cpu.cycleCount - before, 14u);
    EXPECT_EQ(cpu.PC, target);
    EXPECT_EQ(target, 0x00F7);  // the bootstrap ROM's illegal-opcode slot

    Machine test(Machine::Setup::VectorStubs);
    test.cpu.mode = 1;
    test.Run({0x00});
    EXPECT_EQ(test.cpu.PC, Machine::kCode);  // stays in TEST
}

}  // namespace
