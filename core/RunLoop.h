// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <atomic>
#include <cstdint>

#include "core/Hc11Cpu.h"
#include "core/Hc11CpuStep.h"
#include "core/MachineGate.h"

// Why a run ended.
enum class RunStop : uint8_t {
    Requested,  // the hooks asked before a step (the GUI's Stop)
    Break,      // PC reached a breakpoint after a step
    Window,     // Service ended it when a cycle window ran out (a cycle limit)
    Steps,      // the step limit
    Reset,      // the chip reset itself (COP, clock monitor) and ChipReset said stop
    Stop,       // STOP holds the processor and StoppedForGood says nothing can wake it
};

struct CRunTotals {
    RunStop stop = RunStop::Steps;
    uint64_t steps = 0;
};

// The one loop that runs the machine: velmora-run, the simulation worker and
// the benchmark all step through it, each with its own hooks, which inline:
//
//   bool StopWanted()              before every step, also the first
//   void BeforeStep(uint64_t n)    just before step n (from 1): a trace line
//   bool IsBreakpoint(uint16_t pc) after every step
//   uint32_t Window()              the cycles after which Service is due;
//                                  asked once before the first step and after
//                                  every Service
//   bool Service(uint32_t elapsed) when the window's cycles have passed
//                                  (`elapsed` of them): line events, limits;
//                                  false ends the run
//   bool AfterStep()               after a step that did not end the run:
//                                  the gate's turn for other threads, after
//                                  which it calls cpu.interrupts.Changed()
//                                  and returns true (the machine may have
//                                  changed); false when nobody had a turn
//   bool StoppedForGood(cpu)       after a step that left the processor held
//                                  by STOP: true ends the run
//   bool ChipReset()               after a step in which the chip reset
//                                  itself (cycleCount started again from 0);
//                                  false ends the run
//   bool Attention(uint16_t pc)    optional: after a step in which a watcher
//                                  asked for a look (a watchpoint's hit),
//                                  with the PC the step began at; true ends
//                                  the run (RunStop::Break)
//
// Breakpoints and limits are tested after a step, never before the first; a
// step limit of 0 runs nothing. Per step the loop itself makes, with a step
// limit, one compare on the step count; the window (as the processor's
// service event, core/ServiceEvent.h), the processor's STOP and the chip's
// own resets are looked at only after a step that StepIn reports as not
// plain. Only such a step can leave the processor held by STOP; the loop
// then unsettles the interrupt test (interrupts.Changed), under which the
// next step finds it held, so a plain step asks nothing of STOP. The timer mode
// (CHc11Cpu::timerEveryCycle) is read once, at the start: RunMachineIn is
// the loop of one mode, and of a run with or without a step limit.
// The hooks' Attention(pcBefore), for those that have it: after a step in
// which a watcher asked for a look (CServiceEvent::RequestAttention), with the
// PC the step began at; true ends the run as a breakpoint does.
template <class Hooks>
bool AttentionStops(Hooks& hooks, uint16_t pcBefore) {
    if constexpr (requires { hooks.Attention(pcBefore); }) return hooks.Attention(pcBefore);
    return false;
}

//
// Inlined into its caller, so that the hooks, a local object there, keep
// their members in registers across the handlers' calls.
template <bool kEveryCycle, bool kStepLimit, class Hooks>
[[gnu::always_inline]] inline CRunTotals RunMachineIn(CHc11Cpu& cpu, Hooks& hooks,
                                                      uint64_t maxSteps) {
    CRunTotals r;
    uint32_t window = hooks.Window();
    if (maxSteps == 0) return r;
    uint32_t mark = cpu.cycleCount;
    uint32_t resets = cpu.chipResets;
    uint64_t steps = 0;
    // PC in a register from step to step; read again after anything that
    // may have changed it.
    uint32_t pc = cpu.PC;
    cpu.serviceEvent.Arm(mark, window);
    cpu.interrupts.Changed();  // whatever happened before the run
    for (;;) {
        if (hooks.StopWanted()) {
            r.stop = RunStop::Requested;
            break;
        }
        hooks.BeforeStep(steps + 1);
        const uint32_t before = pc;
        // A held processor is stepped under the interrupt test (see below).
        const bool unusual = cpu.StepIn<kEveryCycle, false>(pc);
        ++steps;
        if (hooks.IsBreakpoint(uint16_t(pc))) {
            r.stop = RunStop::Break;
            break;
        }
        // Only a step that is not plain can end a window: the service event
        // is due then.
        if (unusual) [[unlikely]] {
            if (cpu.serviceEvent.TakeAttention() && AttentionStops(hooks, uint16_t(before))) {
                r.stop = RunStop::Break;
                break;
            }
            if (cpu.stopped) {
                if (hooks.StoppedForGood(cpu)) {
                    r.stop = RunStop::Stop;
                    break;
                }
                // The next step's interrupt test finds it held.
                cpu.interrupts.Changed();
            }
            if (cpu.chipResets != resets) {
                // Keep counting the window across the reset's restart from 0:
                // the cycles before the reset since the mark, then every cycle
                // from 0 on (the reset's own among them).
                resets = cpu.chipResets;
                mark = uint32_t(mark - cpu.cyclesBeforeReset);
                cpu.serviceEvent.Arm(mark, window);
                if (!hooks.ChipReset()) {
                    r.stop = RunStop::Reset;
                    break;
                }
            }
            if (const uint32_t elapsed = cpu.cycleCount - mark; elapsed >= window) {
                if (!hooks.Service(elapsed)) {
                    r.stop = RunStop::Window;
                    break;
                }
                cpu.interrupts.Changed();  // the service may drive pins and lines
                mark = cpu.cycleCount;
                window = hooks.Window();
                cpu.serviceEvent.Arm(mark, window);
                pc = cpu.PC;  // a service may hand the machine out
            }
        }
        if constexpr (kStepLimit) {
            if (steps == maxSteps) {
                r.stop = RunStop::Steps;
                break;
            }
        }
        if (hooks.AfterStep()) [[unlikely]]
            pc = cpu.PC;
    }
    cpu.serviceEvent.Disarm();
    r.steps = steps;
    return r;
}

// No step count reaches UINT64_MAX: a run without a limit.
template <class Hooks>
[[gnu::always_inline]] inline CRunTotals RunMachine(CHc11Cpu& cpu, Hooks& hooks,
                                                    uint64_t maxSteps = UINT64_MAX) {
    if (maxSteps == UINT64_MAX)
        return cpu.timerEveryCycle ? RunMachineIn<true, false>(cpu, hooks, maxSteps)
                                   : RunMachineIn<false, false>(cpu, hooks, maxSteps);
    return cpu.timerEveryCycle ? RunMachineIn<true, true>(cpu, hooks, maxSteps)
                               : RunMachineIn<false, true>(cpu, hooks, maxSteps);
}

// What a debugger adds to the simulation worker's run (see
// debug/WorkerDebug.h); CPlainRun adds nothing, and the worker's hooks then
// compile to the plain loop.
//
//   static constexpr bool kActive   whether the members below are called
//   void BeforeStep(cpu)            before every step (the PC it starts at)
//   bool Stop(cpu)                  after every step that is no breakpoint of
//                                   the panel: true ends the run
//   uint32_t Window()               the cycles until Service is due
//   bool Service()                  when they have passed (the pacer sleeps,
//                                   without the gate); false as AfterYield
//   void ChipReset(cpu)             the chip reset itself
//   bool Attention(uint16_t pc)     after a step in which a watcher asked
//                                   for a look, with the PC it began at:
//                                   true ends the run
//   bool AfterYield()               after the gate came back: false ends the
//                                   run (RunStop::Requested), to pick the
//                                   hooks anew
struct CPlainRun {
    static constexpr bool kActive = false;
    static bool AfterYield() { return true; }
};

// The simulation worker's hooks: while `running` is not 0, holding the gate
// and giving it up between steps whenever another thread wants it, until PC
// equals `breakpoint` (-1: none) after a step, the debugger says stop or
// `maxCycles` have passed.
//
// `running` is read before the first step, after every turn another thread
// had at the gate and at the end of every window, which is at most
// kRunFlagCycles long: a thread that clears it while it holds the gate stops
// the run before the next step, one that clears it without the gate within
// that many cycles (a few microseconds of a run at full speed, 8 ms of one
// paced to the chip's 2 MHz).
template <class Debug>
class CWorkerHooks {
public:
    static constexpr uint32_t kRunFlagCycles = 16384;

    CWorkerHooks(CHc11Cpu& cpu_, CMachineGate& gate_, const std::atomic<int>& running_,
                 const std::atomic<int32_t>& breakpoint_, uint64_t maxCycles, Debug& debug_)
        : cpu(cpu_),
          gate(gate_),
          running(running_),
          breakpoint(breakpoint_),
          left(maxCycles),
          debug(debug_),
          leave(running_.load(std::memory_order_relaxed) == 0) {}

    bool StopWanted() const { return leave; }
    void BeforeStep(uint64_t) {
        if constexpr (Debug::kActive) debug.BeforeStep();
    }
    bool IsBreakpoint(uint16_t pc) {
        if (int32_t(pc) == breakpoint.load(std::memory_order_relaxed)) return true;
        if constexpr (Debug::kActive) return debug.Stop();
        return false;
    }
    uint32_t Window() const {
        const uint32_t w = uint32_t(std::min<uint64_t>(left, kRunFlagCycles));
        if constexpr (Debug::kActive) return std::min(w, debug.Window());
        return w;
    }
    bool Service(uint32_t elapsed) {
        left -= std::min<uint64_t>(left, elapsed);
        if (running.load(std::memory_order_relaxed) == 0) leave = true;
        if constexpr (Debug::kActive)
            if (!debug.Service()) leave = true;
        return left != 0;
    }
    bool AfterStep() {
        if (gate.Wanted()) [[unlikely]] {
            gate.WorkerYield();
            cpu.interrupts.Changed();  // the other thread may have driven pins
            if (!debug.AfterYield() || running.load(std::memory_order_relaxed) == 0) leave = true;
            return true;
        }
        return false;
    }
    bool ChipReset() {
        if constexpr (Debug::kActive) debug.ChipReset();
        return true;
    }
    static bool StoppedForGood(const CHc11Cpu& cpu) { return cpu.StopHasNoWakeUp(); }
    bool Attention(uint16_t pc) requires Debug::kActive { return debug.Attention(pc); }

private:
    CHc11Cpu& cpu;
    CMachineGate& gate;
    const std::atomic<int>& running;
    const std::atomic<int32_t>& breakpoint;
    uint64_t left;
    Debug& debug;
    bool leave;
};

// One run of the simulation worker with the hooks above, on the worker
// thread while it holds the gate (CMachineGate::WorkerEnter).
template <class Debug>
CRunTotals RunWorkerHolding(CHc11Cpu& cpu, CMachineGate& gate, const std::atomic<int>& running,
                            const std::atomic<int32_t>& breakpoint, Debug& debug,
                            uint64_t maxCycles = UINT64_MAX) {
    CWorkerHooks<Debug> hooks(cpu, gate, running, breakpoint, maxCycles, debug);
    return RunMachine(cpu, hooks);
}

// The plain run of the simulation worker: RunWorkerWith and CPlainRun.
CRunTotals RunWorker(CHc11Cpu& cpu, CMachineGate& gate, const std::atomic<int>& running,
                     const std::atomic<int32_t>& breakpoint, uint64_t maxCycles = UINT64_MAX);
