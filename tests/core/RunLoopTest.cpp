// SPDX-License-Identifier: GPL-3.0-or-later
// The core's run loop as the simulation worker and the benchmark use it.

#include "core/RunLoop.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "support/Machine.h"
#include "support/PlainHooks.h"
#include "core/MachineGate.h"

namespace {

// At 0x0040: INX; BRA back to it, forever.
void PokeLoop(Machine& m) {
    m.Poke(0x0040, {0x08, 0x20, 0xFD});
    m.cpu.PC = 0x0040;
}

TEST(RunWorker, StopsOnTheFlagBreakpointOrCycleBudget) {
    CMachineGate gate;
    std::atomic<int> running{0};
    std::atomic<int32_t> breakpoint{-1};
    {  // Stopped before the first step: nothing runs.
        Machine m;
        PokeLoop(m);
        const uint32_t before = m.cpu.cycleCount;
        const CRunTotals r = RunWorker(m.cpu, gate, running, breakpoint);
        EXPECT_EQ(r.stop, RunStop::Requested);
        EXPECT_EQ(r.steps, 0u);
        EXPECT_EQ(m.cpu.cycleCount, before);
    }
    running = 1;
    {  // The breakpoint is tested after each step: the BRA lands on it.
        Machine m;
        PokeLoop(m);
        breakpoint = 0x0040;
        const CRunTotals r = RunWorker(m.cpu, gate, running, breakpoint);
        EXPECT_EQ(r.stop, RunStop::Break);
        EXPECT_EQ(r.steps, 2u);
        EXPECT_EQ(m.cpu.X, 1);
        breakpoint = -1;
    }
    {  // The budget ends the run after the step that uses it up: INX 3, BRA 3.
        Machine m;
        PokeLoop(m);
        const uint32_t before = m.cpu.cycleCount;
        const CRunTotals r = RunWorker(m.cpu, gate, running, breakpoint, 601);
        EXPECT_EQ(r.stop, RunStop::Window);
        EXPECT_EQ(m.cpu.cycleCount - before, 603u);
        EXPECT_EQ(r.steps, 201u);
    }
}

// The INX/BRA loop run by RunWorker on a thread of its own, from the start.
struct WorkerThread {
    Machine m;
    CMachineGate gate;
    std::atomic<int> running{1};
    std::atomic<int32_t> breakpoint{-1};
    std::atomic<bool> done{false};
    CRunTotals r;
    std::thread worker;

    WorkerThread() {
        PokeLoop(m);
        worker = std::thread([this] {
            r = RunWorker(m.cpu, gate, running, breakpoint);
            done = true;
        });
    }
    ~WorkerThread() {
        if (worker.joinable()) worker.join();
    }
};

// Another thread takes the gate while the worker runs, sees a machine between
// two steps, and stops the run from there.
TEST(RunWorker, GivesTheGateToAnotherThreadBetweenSteps) {
    WorkerThread w;
    uint16_t pc = 0;
    while (pc == 0) {
        CMachineGate::Access a(w.gate);
        if (w.m.cpu.X >= 100) {
            pc = w.m.cpu.PC;
            w.running = 0;
        }
    }
    w.worker.join();
    EXPECT_EQ(w.r.stop, RunStop::Requested);
    EXPECT_TRUE(pc == 0x0040 || pc == 0x0041) << pc;
}

// Cleared without the gate, the run flag is seen at the end of a window of at
// most kRunFlagCycles: the run ends as asked, not at its breakpoint (set only
// should the flag go unseen for seconds, so that the test cannot hang).
TEST(RunWorker, StopsSoonAfterTheFlagIsClearedWithoutTheGate) {
    WorkerThread w;
    for (bool started = false; !started;) {
        CMachineGate::Access a(w.gate);
        started = w.m.cpu.X >= 100;
    }
    w.running = 0;
    for (int i = 0; i < 500 && !w.done; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    if (!w.done) w.breakpoint = 0x0040;
    w.worker.join();
    EXPECT_EQ(w.r.stop, RunStop::Requested);
}

}  // namespace

// Service comes exactly after the first step that ends its window, whatever
// the window: also 0 (after every step), across a STOP that holds the
// processor, and with the interrupts of the timer coming in between.
TEST(RunMachine, ServiceFollowsTheStepThatEndsItsWindow) {
    struct Hooks : PlainHooks {
        Hooks(CHc11Cpu& cpu_, uint32_t window_) : cpu(cpu_), window(window_) {}
        CHc11Cpu& cpu;
        uint32_t window;
        uint32_t mark = 0;
        int services = 0;
        int wrong = 0;
        bool serviced = false;
        uint32_t Window() {
            mark = cpu.cycleCount;
            return window;
        }
        bool Service(uint32_t elapsed) {
            ++services;
            serviced = true;
            if (elapsed != cpu.cycleCount - mark || elapsed < window) ++wrong;
            return true;
        }
        // A step after which the window had ended without a service.
        bool AfterStep() {
            if (!serviced && cpu.cycleCount - mark >= window) ++wrong;
            serviced = false;
            return false;
        }
    };
    // The loop of INX and BRA, then the same with the timer's overflow
    // interrupt taken every 65,536 cycles (its handler clears the flag), then
    // STOP with the XIRQ line low, which wakes it at once.
    const std::vector<std::vector<uint8_t>> programs = {
        {0x08, 0x20, 0xFD},
        {0x86, 0x80, 0xB7, 0x10, 0x24, 0x0E, 0x08, 0x20, 0xFD},
        {0xCF, 0x08, 0x20, 0xFC},
    };
    for (const uint32_t window : {0u, 1u, 5u, 6u, 7u, 100u, 4099u, 70000u}) {
        for (size_t p = 0; p < programs.size(); ++p) {
            Machine m;
            m.Poke(0x0040, programs[p]);
            m.Poke(0x0100, {0x86, 0x80, 0xB7, 0x10, 0x25, 0x3B});  // clear TOF, RTI
            m.Poke(0xFFDE, {0x01, 0x00});
            m.cpu.PC = 0x0040;
            m.cpu.SP = 0x01FF;
            m.cpu.CCR = p == 1 ? 0x40 : 0xD0;
            m.cpu.SetXirqLine(p != 2);
            Hooks hooks(m.cpu, window);
            const CRunTotals r = RunMachine(m.cpu, hooks, 100000);
            EXPECT_EQ(r.steps, 100000u) << window << " " << p;
            EXPECT_EQ(hooks.wrong, 0) << window << " " << p;
            EXPECT_GT(hooks.services, 0) << window << " " << p;
        }
    }
}

// A request that stands while CCR masks it is taken at the first step
// boundary after the instruction that lifts the mask, inside one run: CLI,
// TAP and an RTI to a frame with I clear, and XIRQ after TAP clears X.
TEST(RunMachine, AMaskedRequestIsTakenOnceTheMaskFalls) {
    struct Case {
        const char* name;
        std::vector<uint8_t> code;  // NOPs, the unmasking instruction last
        bool xirq;                  // XIRQ low instead of IRQ
        uint16_t vector;
    };
    const Case cases[] = {
        {"CLI", {0x01, 0x01, 0x01, 0x0E}, false, 0xFFF2},
        {"TAP", {0x86, 0xC0, 0x01, 0x01, 0x06}, false, 0xFFF2},
        {"RTI", {0x01, 0x01, 0x3B}, false, 0xFFF2},
        {"TAP clearing X", {0x86, 0x90, 0x01, 0x06}, true, 0xFFF4},
        {"TAP clearing X after CLI", {0x0E, 0x01, 0x86, 0x00, 0x06}, true, 0xFFF4},
    };
    for (const Case& c : cases) {
        Machine m(Machine::Setup::VectorStubs);
        CHc11Cpu& cpu = m.cpu;
        std::vector<uint8_t> code = c.code;
        code.insert(code.end(), {0x01, 0x01, 0x01});
        m.Poke(Machine::kCode, code);
        // RTI's frame: CCR with I clear, B, A, X, Y, and PC just after the RTI.
        const uint16_t after = uint16_t(Machine::kCode + c.code.size());
        m.Poke(0x9001, {0xC0, 0, 0, 0, 0, 0, 0, uint8_t(after >> 8), uint8_t(after)});
        cpu.SP = 0x9000;
        cpu.PC = Machine::kCode;
        cpu.CCR = 0xD0;
        if (c.xirq)
            cpu.SetXirqLine(false);
        else
            cpu.SetIrqLine(false);
        const uint64_t steps = c.name[0] == 'T' ? c.code.size() - 1 : c.code.size();
        PlainHooks hooks;
        RunMachine(cpu, hooks, steps + 1);
        EXPECT_EQ(cpu.PC, Machine::VectorTarget(uint16_t(c.vector - 0xFFC0))) << c.name;
    }
}

// A request that a register write enables while its flag stands is taken at
// the next step boundary, inside one run: output compare 2 (TMSK1) and the
// real-time interrupt (TMSK2), each flag waited for with its enable clear.
TEST(RunMachine, ARequestEnabledByAWriteIsTakenAtOnce) {
    // The PC after every step.
    struct Hooks : PlainHooks {
        std::vector<uint16_t> pcs;
        bool IsBreakpoint(uint16_t pc) {
            pcs.push_back(pc);
            return false;
        }
    };
    struct Case {
        const char* name;
        uint8_t flagOffset, bit, maskOffset;
        uint16_t vector;
    };
    const Case cases[] = {{"OC2I", 0x23, 0x40, 0x22, 0xFFE6}, {"RTII", 0x25, 0x40, 0x24, 0xFFF0}};
    for (const Case& c : cases) {
        Machine m(Machine::Setup::VectorStubs);
        CHc11Cpu& cpu = m.cpu;
        m.Poke(Machine::kCode,
               {
                   0xCE, 0x10,         0x00,                                   // LDX #$1000
                   0xEC, 0x0E,         0xC3,  0x00,         0x20, 0xED, 0x18,  // TOC2 = TCNT + 32
                   0x0E,                                                       // CLI
                   0x1F, c.flagOffset, c.bit, 0xFC,                            // BRCLR: wait
                   0x86, c.bit,        0xA7,  c.maskOffset,                    // enable it
                   0x01, 0x01,                                                 // NOP NOP
               });
        const uint16_t afterEnable = uint16_t(Machine::kCode + 19);
        cpu.PC = Machine::kCode;
        cpu.SP = 0x9000;
        Hooks hooks;
        RunMachine(cpu, hooks, 20000);
        const uint16_t stub = Machine::VectorTarget(uint16_t(c.vector - 0xFFC0));
        size_t i = 0;
        while (i < hooks.pcs.size() && hooks.pcs[i] != afterEnable)
            ++i;
        ASSERT_LT(i + 1, hooks.pcs.size()) << c.name;
        EXPECT_EQ(hooks.pcs[i + 1], stub) << c.name;
    }
}
