// SPDX-License-Identifier: GPL-3.0-or-later
// Which interrupt the processor takes when several request at once: the
// source HPRIO's PSEL raises, if it requests, then the fixed chain (IRQ with
// the parallel I/O handshake, then the peripherals' sources in their order).
// The step's test finds the winner in one go and the entry takes it without
// asking again; these cases hold it to the rules written out plainly, in
// either timer mode, through the run loop and through WAI.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "core/RunLoop.h"
#include "support/Machine.h"
#include "support/PlainHooks.h"

namespace {

// The requesters a case can set up, in the order of the fixed chain.
enum Source : unsigned {
    kIrqPin,
    kIrqEdge,  // OPTION.IRQE with a falling edge seen
    kStrobeA,  // STAF with STAI
    kRealTime,
    kCapture1,
    kCapture2,
    kCapture3,
    kCompare1,
    kCompare2,
    kCompare3,
    kCompare4,
    kCompare5,
    kOverflow,
    kPulseOverflow,
    kPulseEdge,
    kSpi,
    kSci,
    kSourceKinds
};

constexpr uint16_t kVector[kSourceKinds] = {0x32, 0x32, 0x32, 0x30, 0x2E, 0x2C, 0x2A, 0x28, 0x26,
                                            0x24, 0x22, 0x20, 0x1E, 0x1C, 0x1A, 0x18, 0x16};

// What each PSEL value raises: a peripheral's source, or IRQ (5: the pin
// alone, 6: with the handshake).
constexpr Source kRaised[16] = {
    kOverflow, kPulseOverflow, kPulseEdge, kSpi,      kSci,      kIrqPin,   kStrobeA,  kRealTime,
    kCapture1, kCapture2,      kCapture3,  kCompare1, kCompare2, kCompare3, kCompare4, kCompare5};

// The vector the rules give for the requesting set.
uint16_t ExpectedVector(const std::vector<bool>& on, unsigned psel) {
    const bool irq = on[kIrqPin] || on[kIrqEdge];
    const Source raised = kRaised[psel];
    if (raised == kIrqPin && irq) return 0x32;
    if (raised == kStrobeA && (irq || on[kStrobeA])) return 0x32;
    if (raised != kIrqPin && raised != kStrobeA && on[raised]) return kVector[raised];
    for (unsigned s = 0; s < kSourceKinds; ++s)
        if (on[s]) return kVector[s];
    return 0;
}

void Request(Machine& m, const std::vector<bool>& on) {
    CHc11Cpu& c = m.cpu;
    if (on[kIrqEdge]) {
        c.io.option.value |= 0x20;
        c.SetIrqLine(false);
        c.SetIrqLine(true);
    }
    if (on[kIrqPin]) c.SetIrqLine(false);
    if (on[kStrobeA]) c.io.pioc.value |= 0xC0;
    static constexpr struct {
        Source source;
        uint8_t tflg1, tflg2;
    } kTimer[] = {{kRealTime, 0, 0x40}, {kCapture1, 0x04, 0},      {kCapture2, 0x02, 0},
                  {kCapture3, 0x01, 0}, {kCompare1, 0x80, 0},      {kCompare2, 0x40, 0},
                  {kCompare3, 0x20, 0}, {kCompare4, 0x10, 0},      {kCompare5, 0x08, 0},
                  {kOverflow, 0, 0x80}, {kPulseOverflow, 0, 0x20}, {kPulseEdge, 0, 0x10}};
    for (const auto& t : kTimer) {
        if (!on[t.source]) continue;
        c.io.tflg1.value |= t.tflg1;
        c.io.tmsk1.value |= t.tflg1;
        c.io.tflg2.value |= t.tflg2;
        c.io.tmsk2.value |= t.tflg2;
    }
    // SPIE, and MODF: SPE and MSTR with SS (PD5) low and DDRD5 clear.
    if (on[kSpi]) m.Put(0x28, 0xD0);
    if (on[kSci]) m.Put(0x2D, 0x80);  // TIE; TDRE stands after reset
}

enum class Way { Step, EveryCycle, RunLoop, Wait };

// One machine with the sources of `on` requesting and PSEL at `psel`, I and
// X clear: the first step, an instruction or the entry, its PC after.
uint16_t Taken(const std::vector<bool>& on, unsigned psel, Way way, bool& edgeLeft) {
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.timerEveryCycle = way == Way::EveryCycle;
    m.Poke(Machine::kCode, {way == Way::Wait ? uint8_t(0x3E) : uint8_t(0x01), 0x01});
    m.cpu.PC = Machine::kCode;
    m.cpu.SP = 0x01F0;
    m.cpu.CCR = 0x00;
    Request(m, on);
    m.cpu.io.hprio.value = uint8_t((m.cpu.io.hprio.value & 0xF0) | psel);
    if (way == Way::RunLoop) {
        PlainHooks hooks;
        RunMachine(m.cpu, hooks, 1);
    } else {
        m.cpu.Step();
    }
    edgeLeft = m.cpu.irqEdgeSeen;
    return m.cpu.PC;
}

TEST(InterruptPriority, TheRaisedSourceThenTheChainWin) {
    std::mt19937 rng(5150);
    int raisedWon = 0, irqWon = 0;
    for (int round = 0; round < 400; ++round) {
        std::vector<bool> on(kSourceKinds, false);
        const int count = 1 + int(rng() % 4);
        for (int i = 0; i < count; ++i)
            on[rng() % kSourceKinds] = true;
        if (on[kIrqPin] && on[kIrqEdge]) on[kIrqPin] = false;  // one IRQ mode at a time
        // Mostly a PSEL that names one of the requesting sources.
        unsigned psel = rng() % 16;
        for (unsigned p = 0; p < 16 && rng() % 4 != 0; ++p)
            if (on[kRaised[(psel + p) % 16]]) {
                psel = (psel + p) % 16;
                break;
            }
        const uint16_t vector = ExpectedVector(on, psel);
        ASSERT_NE(vector, 0);
        raisedWon += vector == kVector[kRaised[psel]] && vector != 0x32;
        irqWon += vector == 0x32;
        for (Way way : {Way::Step, Way::EveryCycle, Way::RunLoop, Way::Wait}) {
            bool edgeLeft = false;
            const uint16_t pc = Taken(on, psel, way, edgeLeft);
            std::string what = "psel ";
            what += std::to_string(psel);
            what += " way ";
            what += std::to_string(int(way));
            what += " sources";
            for (unsigned s = 0; s < kSourceKinds; ++s)
                if (on[s]) {
                    what += ' ';
                    what += std::to_string(s);
                }
            ASSERT_EQ(pc, Machine::VectorTarget(vector)) << what;
            // Taking IRQ's vector clears the edge latch, even when the
            // handshake won it; a raised peripheral leaves it.
            ASSERT_EQ(edgeLeft, on[kIrqEdge] && vector != 0x32) << what;
        }
    }
    EXPECT_GT(raisedWon, 50);
    EXPECT_GT(irqWon, 50);
}

// With nothing requesting, whatever PSEL names, the step is the instruction;
// a request that comes afterwards is taken at the next step.
TEST(InterruptPriority, NoRequestLetsTheInstructionRun) {
    for (unsigned psel = 0; psel < 16; ++psel) {
        for (bool everyCycle : {false, true}) {
            Machine m(Machine::Setup::VectorStubs);
            m.cpu.timerEveryCycle = everyCycle;
            m.Poke(Machine::kCode, {0x01, 0x01, 0x01});
            m.cpu.PC = Machine::kCode;
            m.cpu.SP = 0x01F0;
            m.cpu.CCR = 0x00;
            m.cpu.io.hprio.value = uint8_t((m.cpu.io.hprio.value & 0xF0) | psel);
            m.cpu.io.tmsk1.value = 0x40;  // OC2 enabled, its flag clear
            m.cpu.io.tflg1.value = 0x00;
            PlainHooks hooks;
            RunMachine(m.cpu, hooks, 1);
            EXPECT_EQ(m.cpu.PC, Machine::kCode + 1) << psel;
            m.cpu.SetIrqLine(false);  // tells the processor
            RunMachine(m.cpu, hooks, 1);
            EXPECT_EQ(m.cpu.PC, Machine::VectorTarget(0x32)) << psel;
        }
    }
}

// XIRQ comes before every maskable source and needs only X clear: I does
// not hold it back. With X set a low line waits, and a maskable request
// goes on as if it were high.
TEST(InterruptPriority, XirqNeedsOnlyXClear) {
    struct Case {
        uint8_t ccr;
        bool xirqLow, compare2;
        uint16_t pc;  // after one step
    };
    const uint16_t next = Machine::kCode + 1;
    const Case cases[] = {
        {Ccr::I, true, false, Machine::VectorTarget(0x34)},
        {Ccr::I, true, true, Machine::VectorTarget(0x34)},
        {0x00, true, true, Machine::VectorTarget(0x34)},
        {Ccr::X | Ccr::I, true, true, next},
        {Ccr::X, true, true, Machine::VectorTarget(0x26)},
        {Ccr::X, true, false, next},
        {Ccr::I, false, true, next},
    };
    for (const Case& c : cases) {
        for (Way way : {Way::Step, Way::EveryCycle, Way::RunLoop}) {
            Machine m(Machine::Setup::VectorStubs);
            m.cpu.timerEveryCycle = way == Way::EveryCycle;
            m.Poke(Machine::kCode, {0x01, 0x01});
            m.cpu.PC = Machine::kCode;
            m.cpu.SP = 0x01F0;
            m.cpu.CCR = c.ccr;
            std::vector<bool> on(kSourceKinds, false);
            on[kCompare2] = c.compare2;
            Request(m, on);
            m.cpu.SetXirqLine(!c.xirqLow);
            if (way == Way::RunLoop) {
                PlainHooks hooks;
                RunMachine(m.cpu, hooks, 1);
            } else {
                m.cpu.Step();
            }
            EXPECT_EQ(m.cpu.PC, c.pc) << "ccr " << int(c.ccr) << " way " << int(way);
            if (c.pc == Machine::VectorTarget(0x34)) {
                EXPECT_EQ(m.cpu.CCR & (Ccr::X | Ccr::I), Ccr::X | Ccr::I);
            }
        }
    }
}

}  // namespace
