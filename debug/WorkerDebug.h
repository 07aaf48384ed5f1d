// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

#include "core/Hc11Cpu.h"
#include "core/MachineGate.h"
#include "core/RunLoop.h"
#include "debug/Debugger.h"
#include "debug/Pacer.h"
#include "debug/TraceRing.h"
#include "debug/TraceRingRecord.h"

// What the simulation worker's run (CWorkerHooks, core/RunLoop.h) needs of
// the debugger, the pacer and the trace. The window changes them only while
// it holds the gate; a run picks its hooks anew whenever that may have
// changed which ones it needs (DebugWanted).
struct SWorkerDebugState {
    CDebugger& debugger;
    CPacer& pacer;
    CTraceRing& trace;
    const std::atomic<bool>& tracing;
    // The pacer's count of the cycles run and the cycle counter when it was
    // last brought up to date; the worker's, or the window's under the gate.
    uint64_t& pacedCycles;
    uint32_t& paceMark;

    // Whether a run needs the debugger's hooks rather than the plain ones.
    bool DebugWanted() const {
        return debugger.Active() || pacer.Paced() || tracing.load(std::memory_order_relaxed);
    }
};

// The plain run of the window's worker: it leaves at a yield after which the
// debugger, the pacer or the trace has something to do.
class CWorkerPlain {
public:
    static constexpr bool kActive = false;
    explicit CWorkerPlain(const SWorkerDebugState& state_) : state(state_) {}
    bool AfterYield() const { return !state.DebugWanted(); }

private:
    const SWorkerDebugState& state;
};

// The debugged run: the trace before each step when kTrace, the debugger's
// stops after it (Marked, then Check with the PC the step began at), and the
// pacer's sleeps between slices, made without the gate. Without kMarks the
// debugger marks no address (MarksAddresses) and a step asks nothing at all:
// a watchpoint's hit asks the loop for a look (Attention), so a run with
// watchpoints alone costs only the watched pages' accesses.
template <bool kTrace, bool kMarks = true>
class CWorkerDebug {
public:
    static constexpr bool kActive = true;
    CWorkerDebug(CHc11Cpu& cpu_, CMachineGate& gate_, const SWorkerDebugState& state_)
        : cpu(cpu_),
          gate(gate_),
          state(state_),
          debugger(state_.debugger),
          trace(state_.trace),
          factor(state_.pacer.Factor()),
          slice(state_.pacer.SliceCycles()) {
        // What the window wrote while it held the gate is no access of the
        // program's: a watchpoint does not stop for it.
        state.debugger.BeginRun();
    }

    void BeforeStep() {
        if constexpr (kTrace) trace.Record(cpu);
        if constexpr (kMarks) pcBefore = cpu.PC;
    }
    bool Stop() {
        if constexpr (kMarks) {
            if (!debugger.Marked(cpu.PC)) [[likely]]
                return false;
            if (!debugger.Check(pcBefore)) return false;
            stopped = true;
            return true;
        }
        return false;
    }
    // Without marks only a watchpoint's hit can stop the run, and the hit
    // asks the loop for this look after its step (core/RunLoop.h).
    bool Attention(uint16_t pc) {
        if constexpr (!kMarks) {
            if (!debugger.WatchHit() || !debugger.Check(pc)) return false;
            stopped = true;
            return true;
        }
        return false;
    }
    uint32_t Window() const { return slice; }
    bool Service() {
        if (!state.pacer.Paced()) return true;
        state.pacedCycles += uint32_t(cpu.cycleCount - state.paceMark);
        state.paceMark = cpu.cycleCount;
        const CPacer::Clock::time_point due = state.pacer.Due(state.pacedCycles);
        gate.WorkerLeave();
        CPacer::SleepUntil(due);
        gate.WorkerEnter();
        return AfterYield();
    }
    void ChipReset() {
        // The counter started again from 0; the pacer counts on.
        state.paceMark = uint32_t(state.paceMark - cpu.cyclesBeforeReset);
    }
    bool AfterYield() {
        if constexpr (kTrace) trace.Reload();  // the window may have cleared it
        state.debugger.BeginRun();
        return state.DebugWanted() && state.tracing.load(std::memory_order_relaxed) == kTrace &&
               state.debugger.MarksAddresses() == kMarks && state.pacer.Factor() == factor;
    }

    // Whether the debugger ended the run; its LastStop says why.
    bool Stopped() const { return stopped; }

private:
    CHc11Cpu& cpu;
    CMachineGate& gate;
    const SWorkerDebugState& state;
    CDebugger& debugger;
    CTraceRing::CWriter trace;
    const double factor;
    const uint32_t slice;
    uint16_t pcBefore = 0;
    bool stopped = false;
};
