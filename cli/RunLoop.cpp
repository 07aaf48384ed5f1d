// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/RunLoop.h"

#include <algorithm>
#include <cstdio>

#include "cli/OutputFile.h"
#include "cli/SciLink.h"
#include "cli/SerialWatch.h"
#include "cli/TraceWriter.h"
#include "debug/Debugger.h"
#include "debug/Pacer.h"
#include "devices/BoardDevices.h"
#include "periph/Adc.h"
#include "periph/Sci.h"

const char* StopName(StopReason reason) {
    switch (reason) {
        case StopReason::Break:
            return "break";
        case StopReason::MaxCycles:
            return "max-cycles";
        case StopReason::MaxSteps:
            return "max-steps";
        case StopReason::Reset:
            return "reset";
        case StopReason::Terminal:
            return "terminal";
        case StopReason::Stop:
            return "stop";
        case StopReason::Watch:
            return "watch";
        case StopReason::Return:
            return "return";
        case StopReason::Expect:
            return "expect";
        case StopReason::FailText:
            return "fail-text";
        case StopReason::WriteError:
            return "write-error";
    }
    return "?";
}

void DrainTransmitter(CHc11Cpu& cpu) {
    if (cpu.stopped) return;
    CSci& sci = cpu.Unit<CSci>();
    sci.Sync();
    // Three frames of eleven bits at most: a preamble or break, the shifter
    // and SCDR, each from the next edge of the bit clock.
    const uint32_t limit = 3 * 12 * sci.BitTime();
    for (uint32_t n = 0; n < limit && sci.TxPending(); ++n) {
        cpu.Tick();
        cpu.events.SyncIfDue();
    }
}

CRunLoop::CRunLoop(CHc11Cpu& cpu_, CCycleClock& clock_, const CRunOptions& options)
    : cpu(cpu_),
      clock(clock_),
      breakpoints(options.breakpoints),
      breakBytes(0x10000),
      maxCycles(options.maxCycles),
      maxSteps(options.maxSteps.value_or(UINT64_MAX)),
      stopOnReset(options.chip.stopOnReset),
      events(options.events) {
    for (uint16_t pc : options.breakpoints)
        breakBytes[pc] = 1;
    std::stable_sort(events.begin(), events.end(),
                     [](const CLineEvent& a, const CLineEvent& b) { return a.cycle < b.cycle; });
}

void CRunLoop::Apply(const CLineEvent& e) {
    switch (e.target) {
        case CLineEvent::Target::Pin:
            cpu.io.Port(e.port).SetPin(e.pin, e.level);
            break;
        case CLineEvent::Target::Irq:
            cpu.SetIrqLine(e.level != 0);
            break;
        case CLineEvent::Target::Xirq:
            cpu.SetXirqLine(e.level != 0);
            break;
        case CLineEvent::Target::Analog:
            cpu.Unit<CAdc>().SetInput(e.pin, e.volts);
            break;
        case CLineEvent::Target::Stra:
            cpu.Unit<CParallelIo>().SetStra(e.level);
            break;
        case CLineEvent::Target::Device:
            if (CDevice* d = devices ? devices->Find(e.device) : nullptr) {
                std::string error;
                d->SetInput(e.value, error);
            }
            break;
    }
}

uint64_t CRunLoop::ApplyDue(uint64_t now) {
    if (serial && !serial->Poll()) serialEnded = true;
    while (nextEvent < events.size() && events[nextEvent].cycle <= now)
        Apply(events[nextEvent++]);
    return nextEvent < events.size() ? events[nextEvent].cycle : UINT64_MAX;
}

void CRunLoop::EndTrace() {
    // The writer keeps lines in a block: they go out before the note.
    if (trace) trace->Flush();
    traceFile->Write("trace limit of " + std::to_string(traceLimit) +
                     " lines reached (--trace-limit); the run went on untraced\n");
    traceFile = nullptr;
}

bool CRunLoop::StoppedForGood() const {
    if (!cpu.StopHasNoWakeUp()) return false;
    for (size_t i = nextEvent; i < events.size(); ++i)
        if (events[i].target == CLineEvent::Target::Xirq) return false;
    return true;
}

CRunResult CRunLoop::Run() {
    // Watchpoints alone need no look after every step: a hit asks for one
    // (Hooks::Attention, kWatch).
    const bool debug = (debugger && debugger->Active() && !debugger->WatchesOnly()) ||
                       (pacer && pacer->Paced()) || (watch && watch->Watching());
    const bool watchpoints = !debug && debugger && debugger->Active();
    CRunResult r = trace ? (debug         ? Loop<true, true>()
                            : watchpoints ? Loop<true, false, true>()
                                          : Loop<true, false>())
                         : (debug         ? Loop<false, true>()
                            : watchpoints ? Loop<false, false, true>()
                                          : Loop<false, false>());
    if (trace) trace->Flush();
    Finish(r);
    return r;
}

// The stop detail of the stops the loop itself makes.
void CRunLoop::Finish(CRunResult& r) const {
    if (!r.detail.empty()) return;
    switch (r.stop) {
        case StopReason::Break:
            for (size_t i = 0; i < breakpoints.size(); ++i) {
                if (breakpoints[i] != cpu.PC) continue;
                char text[8];
                std::snprintf(text, sizeof text, "%04X", cpu.PC);
                r.detail = "Breakpoint " + std::to_string(i + 1) + " at " +
                           (debugger ? debugger->AddressText(cpu.PC) : std::string(text));
                break;
            }
            break;
        case StopReason::MaxCycles:
            r.detail = "Cycle limit " + std::to_string(maxCycles) + " reached";
            break;
        case StopReason::MaxSteps:
            r.detail = "Step limit " + std::to_string(maxSteps) + " reached";
            break;
        case StopReason::Reset:
            r.detail = "The chip reset itself";
            break;
        case StopReason::Terminal:
            r.detail = "Ctrl-] at the terminal";
            break;
        case StopReason::Stop:
            r.detail = "STOP with no wake-up source";
            break;
        case StopReason::Expect:
        case StopReason::FailText:
            r.detail = watch->Detail();
            break;
        case StopReason::Watch:
        case StopReason::Return:
        case StopReason::WriteError:
            break;
    }
}

// The cycles from `now` until the next event or the cycle limit, as a window
// on the 32-bit cycle counter. Capped so that the clock is synced at least
// every 2^31 cycles, well before the counter can wrap unnoticed.
uint32_t CRunLoop::Window(uint64_t now, uint64_t due) const {
    const uint64_t target = std::min(due, maxCycles);
    uint64_t left = target > now ? target - now : 0;
    if (pacer && pacer->Paced()) left = std::min<uint64_t>(left, pacer->SliceCycles());
    return uint32_t(std::min<uint64_t>(left, windowCap));
}

// The hooks of the core loop for velmora-run: the breakpoint bytes, the line
// events and the cycle limit on the 64-bit clock, the trace when kTrace, and
// when kDebug the debugger's stops (Marked, then Check with the PC the step
// began at) and the pacer's sleeps.
template <bool kTrace, bool kDebug, bool kWatch>
class CRunLoop::Hooks {
public:
    explicit Hooks(CRunLoop& loop_)
        : loop(loop_),
          bytes(loop_.breakBytes.data()),
          debugger(loop_.debugger),
          marks(debugger && debugger->MarksAddresses()) {}

    static bool StopWanted() { return false; }
    void BeforeStep(uint64_t n) {
        if constexpr (kTrace) {
            if (loop.traceLeft) [[likely]] {
                --loop.traceLeft;
                loop.trace->Line(n, loop.cpu, loop.clock.Now());
            } else if (loop.traceFile) {
                loop.EndTrace();
            }
        }
        if constexpr (kDebug) pcBefore = loop.cpu.PC;
    }
    bool IsBreakpoint(uint16_t pc) {
        if (CRunLoop::IsBreakpoint(bytes, pc)) return true;
        if constexpr (kDebug) {
            // The step sent the last expected text or a failure text.
            if (watch && watch->Result() != CSerialWatch::Outcome::Pending) {
                serialStop = true;
                return true;
            }
            // Watchpoints alone mark no address: a step asks only whether it
            // hit one.
            if (debugger && (marks ? debugger->Marked(pc) : debugger->WatchHit()) &&
                debugger->Check(pcBefore)) {
                debugStop = true;
                return true;
            }
        }
        return false;
    }
    uint32_t Window() const { return loop.Window(loop.clock.Synced(), due); }
    bool Service(uint32_t) {
        loop.clock.Sync();
        const uint64_t now = loop.clock.Synced();
        if (loop.writeCheck && loop.writeCheck(loop.writeContext)) {
            loop.writeFailed = true;
            return false;
        }
        if (now >= loop.maxCycles) return false;
        if constexpr (kDebug) {
            if (loop.pacer) loop.pacer->Pace(now);
        }
        due = loop.ApplyDue(now);
        return !loop.serialEnded;  // Ctrl-] at the terminal
    }
    static bool AfterStep() { return false; }
    // After a step that hit a watchpoint, when watchpoints alone can stop
    // the run (kWatch).
    bool Attention(uint16_t pc) requires kWatch {
        if (!debugger->WatchHit() || !debugger->Check(pc)) return false;
        debugStop = true;
        return true;
    }
    bool StoppedForGood(const CHc11Cpu&) const { return loop.StoppedForGood(); }
    // The 64-bit clock goes on across a reset the chip made of itself.
    bool ChipReset() {
        loop.clock.Sync();
        return !loop.stopOnReset;
    }

    uint64_t due = 0;         // the cycle of the next line event
    bool debugStop = false;   // the debugger ended the run
    bool serialStop = false;  // the serial texts ended it

private:
    CRunLoop& loop;
    const uint8_t* const bytes;
    CDebugger* const debugger;
    const CSerialWatch* const watch = loop.watch;
    const bool marks;
    uint16_t pcBefore = 0;
};

template <bool kTrace, bool kDebug, bool kWatch>
CRunResult CRunLoop::Loop() {
    Hooks<kTrace, kDebug, kWatch> hooks(*this);
    clock.Sync();
    hooks.due = ApplyDue(clock.Synced());
    const CRunTotals totals = RunMachine(cpu, hooks, maxSteps);
    clock.Sync();
    CRunResult r;
    r.stop = totals.stop == RunStop::Break    ? StopReason::Break
             : totals.stop == RunStop::Reset  ? StopReason::Reset
             : totals.stop == RunStop::Stop   ? StopReason::Stop
             : totals.stop != RunStop::Window ? StopReason::MaxSteps
             : writeFailed                    ? StopReason::WriteError
             : serialEnded                    ? StopReason::Terminal
                                              : StopReason::MaxCycles;
    if (hooks.serialStop)
        r.stop = watch->Result() == CSerialWatch::Outcome::Failed ? StopReason::FailText
                                                                  : StopReason::Expect;
    if (hooks.debugStop) {
        const SStopDetail& stop = debugger->LastStop();
        r.stop = stop.kind == SStopDetail::Kind::Watchpoint ? StopReason::Watch
                 : stop.kind == SStopDetail::Kind::Goal     ? StopReason::Return
                                                            : StopReason::Break;
        r.detail = stop.text;
    }
    r.steps = totals.steps;
    r.cycles = clock.Synced();
    return r;
}
