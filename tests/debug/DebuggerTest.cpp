// SPDX-License-Identifier: GPL-3.0-or-later
// Breakpoints, watchpoints and the stepping goals on an assembled program,
// stepped the way a run loop steps: Check after a step that is Marked or
// wants Attention.

#include <gtest/gtest.h>

#include <string>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "debug/CallStack.h"
#include "debug/Debugger.h"
#include "debug/ListingSymbols.h"

namespace {

struct DebugMachine {
    CHc11Board board;
    CHc11Cpu& cpu = board.cpu;
    CDebugger debugger{cpu};
    uint64_t steps = 0;

    explicit DebugMachine(const std::string& program = "debug_calls") {
        LoadFlow::InitialSetup(board);
        const std::string base = std::string(VELMORA_PROGRAM_DIR) + "/" + program;
        EXPECT_TRUE(LoadFlow::Load(board, 3, 0x8000, base + ".s19"));
        std::string error;
        EXPECT_TRUE(LoadListingSymbols(base + ".lst", 3, 0x8000, debugger.symbols, error));
        if (program != "debug_calls") return;
        const uint16_t handler = At("swi_handler");
        cpu.memory.Write(0xFFF6, uint8_t(handler >> 8));
        cpu.memory.Write(0xFFF7, uint8_t(handler));
    }
    uint16_t At(const char* name) {
        const auto a = debugger.symbols.Find(name);
        EXPECT_TRUE(a) << name;
        return a.value_or(0);
    }
    // Runs as a run loop does, at most `limit` steps; true when the debugger
    // stopped it.
    bool Run(uint64_t limit = 100000) {
        for (uint64_t i = 0; i < limit; ++i) {
            const uint16_t pc = cpu.PC;
            cpu.Step();
            ++steps;
            if (debugger.Marked(cpu.PC) && debugger.Check(pc)) return true;
        }
        return false;
    }
    void RunTo(const char* name) {
        debugger.RunTo(At(name));
        ASSERT_TRUE(Run()) << name;
        ASSERT_EQ(cpu.PC, At(name));
    }
};

TEST(Debugger, NothingSetCostsNothing) {
    DebugMachine m;
    EXPECT_FALSE(m.debugger.Active());
    EXPECT_FALSE(m.debugger.Attention());
    for (unsigned a = 0; a < 0x10000; ++a)
        ASSERT_FALSE(m.debugger.Marked(uint16_t(a)));
    EXPECT_FALSE(m.Run(2000));
}

TEST(Debugger, BreakpointsWithConditionsHitCountsAndEnable) {
    DebugMachine m;
    std::string error;
    // count's DECA loop: A goes 2, 1, 0 after the DECA at count.
    const int loop = m.debugger.AddBreakpoint(m.At("count") + 1, "A==1", 0, error);
    ASSERT_GT(loop, 0) << error;
    ASSERT_TRUE(m.Run());
    EXPECT_EQ(m.debugger.LastStop().kind, SStopDetail::Kind::Breakpoint);
    EXPECT_EQ(m.debugger.LastStop().id, loop);
    EXPECT_EQ(m.cpu.A, 1);
    EXPECT_EQ(m.debugger.LastStop().text,
              "Breakpoint " + std::to_string(loop) + " at " + m.debugger.AddressText(m.cpu.PC));
    EXPECT_NE(m.debugger.LastStop().text.find("(count+$1)"), std::string::npos);

    // The third arrival at once (after flag was incremented twice by twice
    // and once in the first pass, then the next pass).
    m.debugger.EnableBreakpoint(loop, false);
    const int third = m.debugger.AddBreakpoint(m.At("once"), "", 3, error);
    ASSERT_TRUE(m.Run());
    EXPECT_EQ(m.debugger.LastStop().id, third);
    EXPECT_EQ(m.debugger.Breakpoints().back().hits, 3u);
    // A memory condition with a symbol.
    ASSERT_TRUE(m.debugger.RemoveBreakpoint(third));
    const int mem = m.debugger.AddBreakpoint(m.At("after_swi"), "[flag]>=3", 0, error);
    ASSERT_GT(mem, 0) << error;
    ASSERT_TRUE(m.Run());
    EXPECT_GE(m.cpu.memory.View(0x0040), 3);
    EXPECT_FALSE(m.debugger.HasGoal());

    for (const char* bad : {"A=", "Q==1", "[nowhere]==1", "A==0x100", "A 1", "[0x40]==256"}) {
        error.clear();
        EXPECT_EQ(m.debugger.AddBreakpoint(0x8000, bad, 0, error), 0) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST(Debugger, WatchpointsStopAfterTheAccessAndSayWhat) {
    DebugMachine m;
    const int w = m.debugger.AddWatchpoint(0x0041, 0x0041, WatchKind::Write, std::nullopt);
    ASSERT_TRUE(m.Run());
    EXPECT_EQ(m.debugger.LastStop().kind, SStopDetail::Kind::Watchpoint);
    EXPECT_EQ(m.debugger.LastStop().id, w);
    const uint16_t stab = uint16_t(m.At("swi_handler") + 2);
    EXPECT_EQ(m.debugger.LastStop().text, "Watchpoint " + std::to_string(w) +
                                              ": write of 0x7F to 0x0041 at " +
                                              m.debugger.AddressText(stab));
    EXPECT_EQ(m.cpu.PC, stab + 2);  // after the STAB
    EXPECT_EQ(m.cpu.memory.View(0x0041), 0x7F);

    // Reads only, and only of a value: flag is read as 1 by LDAB in the
    // first pass, as 3 in the second.
    m.debugger.RemoveWatchpoint(w);
    m.debugger.AddWatchpoint(0x0040, 0x0040, WatchKind::Read, uint8_t(6));
    ASSERT_TRUE(m.Run());
    EXPECT_EQ(m.cpu.B, 6);
    EXPECT_NE(m.debugger.LastStop().text.find(": read of 0x06 from 0x0040 at "), std::string::npos);
    // Disabled: the pages are fast again and nothing stops the program.
    m.debugger.EnableWatchpoint(m.debugger.Watchpoints()[0].id, false);
    EXPECT_FALSE(m.debugger.Attention());
    EXPECT_FALSE(m.Run(5000));
}

TEST(Debugger, StepOverStepOutAndRunTo) {
    DebugMachine m;
    m.RunTo("main");
    m.RunTo("after_jsr");                // also: run to an address
    m.debugger.RunTo(m.At("main") + 2);  // the JSR
    ASSERT_TRUE(m.Run(50000));

    // Step over the JSR, the BSR, the recursive JSR and the SWI: each ends
    // at the next instruction with the stack as before.
    for (const char* next : {"after_jsr", "after_bsr"}) {
        const uint16_t sp = m.cpu.SP;
        ASSERT_TRUE(m.debugger.StepOver()) << next;
        ASSERT_TRUE(m.Run()) << next;
        EXPECT_EQ(m.cpu.PC, m.At(next));
        EXPECT_EQ(m.cpu.SP, sp);
        EXPECT_EQ(m.debugger.LastStop().text, "Step Over");
    }
    EXPECT_FALSE(m.debugger.StepOver());  // LDAA #2 is no call
    m.cpu.Step();
    ASSERT_TRUE(m.debugger.StepOver());
    ASSERT_TRUE(m.Run());
    EXPECT_EQ(m.cpu.PC, m.At("after_nest"));
    ASSERT_TRUE(m.debugger.StepOver());  // SWI to its RTI
    ASSERT_TRUE(m.Run());
    EXPECT_EQ(m.cpu.PC, m.At("after_swi"));
    EXPECT_EQ(m.cpu.memory.View(0x0041), 0x7F);

    // Step out of the innermost nest: it returns into nest, then out of that.
    m.RunTo("nest_end");
    const auto frames = FindCallStack(m.cpu);
    ASSERT_GE(frames.size(), 2u);
    EXPECT_EQ(frames[0].returnAddress, m.At("nest_end"));  // the recursive call
    EXPECT_EQ(frames[1].returnAddress, m.At("after_nest"));
    m.debugger.StepOut();
    ASSERT_TRUE(m.Run());
    EXPECT_EQ(m.cpu.PC, m.At("nest_end"));
    m.debugger.StepOut();
    ASSERT_TRUE(m.Run());
    EXPECT_EQ(m.cpu.PC, m.At("after_nest"));
    EXPECT_NE(m.debugger.LastStop().text.find("Step Out to "), std::string::npos);
}

// Interrupt frames by the handler they entered: at its entry, above what it
// pushed, and behind a call it made; the interrupted routine's call follows.
TEST(Debugger, CallStackKnowsInterruptFrames) {
    DebugMachine m("debug_irq");
    const uint16_t handler = m.At("oc2_handler");
    const auto interrupted = [&](const SCallFrame& f) {
        EXPECT_EQ(f.kind, SCallFrame::Kind::Interrupt);
        EXPECT_EQ(f.source, "OC2 interrupt");
        EXPECT_EQ(f.callSite, handler);
        EXPECT_GE(f.returnAddress, m.At("work"));
        EXPECT_LT(f.returnAddress, handler);
    };
    const struct {
        const char* stop;
        size_t interruptAt;  // the frame's place in the list
        unsigned pushed;     // by the handler, before the frame
    } cases[] = {{"oc2_handler", 0, 0}, {"after_tick", 0, 3}, {"tick", 1, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.stop);
        m.RunTo(c.stop);
        const auto frames = FindCallStack(m.cpu);
        ASSERT_EQ(frames.size(), c.interruptAt + 2);
        if (c.interruptAt == 1) {
            EXPECT_EQ(frames[0].kind, SCallFrame::Kind::Call);
            EXPECT_EQ(frames[0].returnAddress, m.At("after_tick"));
        }
        const SCallFrame& f = frames[c.interruptAt];
        interrupted(f);
        EXPECT_EQ(f.stackAddress, m.cpu.SP + 1 + c.pushed + 7);  // CCR B A X Y, then PC
        EXPECT_EQ(frames.back().kind, SCallFrame::Kind::Call);
        EXPECT_EQ(frames.back().returnAddress, m.At("after_work"));
    }
    // Without the handler's path the bytes are data: no interrupt is made up.
    m.RunTo("oc2_handler");
    m.cpu.memory.Write(0xFFE6, 0x00);
    m.cpu.memory.Write(0xFFE7, 0x00);
    for (const SCallFrame& f : FindCallStack(m.cpu))
        EXPECT_NE(f.kind, SCallFrame::Kind::Interrupt);

    // An SWI's frame names its SWI.
    DebugMachine calls;
    calls.RunTo("swi_handler");
    const auto frames = FindCallStack(calls.cpu);
    ASSERT_FALSE(frames.empty());
    EXPECT_EQ(frames[0].kind, SCallFrame::Kind::Swi);
    EXPECT_EQ(frames[0].callSite, calls.At("after_nest"));
    EXPECT_EQ(frames[0].returnAddress, calls.At("after_swi"));
}

TEST(Debugger, RunCyclesAndInstructionsAndTheStopwatch) {
    DebugMachine m;
    m.RunTo("main");
    m.debugger.stopwatch.Reset(m.cpu.cycleCount);
    m.debugger.RunInstructions(7);
    const uint64_t before = m.steps;
    ASSERT_TRUE(m.Run());
    EXPECT_EQ(m.steps - before, 7u);
    m.debugger.RunCycles(1000);
    const uint32_t start = m.cpu.cycleCount;
    ASSERT_TRUE(m.Run());
    EXPECT_GE(m.cpu.cycleCount - start, 1000u);
    EXPECT_LT(m.cpu.cycleCount - start, 1000u + 41u);  // within the last instruction
    // count with A=3: LDAA 2, JSR 6, three DECA/BNE pairs of 5, RTS 5.
    m.RunTo("main");
    m.debugger.stopwatch.Reset(m.cpu.cycleCount);
    m.RunTo("after_jsr");
    EXPECT_EQ(m.debugger.stopwatch.Cycles(m.cpu.cycleCount), 2u + 6u + 3u * 5u + 5u);
    EXPECT_DOUBLE_EQ(m.debugger.stopwatch.Microseconds(m.cpu.cycleCount), 14.0);
}

}  // namespace
