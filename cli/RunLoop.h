// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "cli/CycleClock.h"
#include "cli/Options.h"
#include "core/RunLoop.h"

class CBoardDevices;
class COutputFile;
class CSciLink;
class CSerialWatch;
class CTraceWriter;
class CDebugger;
class CPacer;

enum class StopReason {
    Break,
    MaxCycles,
    MaxSteps,
    Reset,
    Terminal,
    Stop,
    Watch,
    Return,
    Expect,
    FailText,
    WriteError
};

// "break", "max-cycles", "max-steps", "reset", "terminal", "stop" (stopped by
// STOP with no wake-up source), "watch", "return", "expect" (every text of
// --expect-sci sent), "fail-text" (a text of --fail-sci sent) or
// "write-error" (an output could not be written).
const char* StopName(StopReason reason);

struct CRunResult {
    StopReason stop = StopReason::MaxSteps;
    uint64_t steps = 0;
    uint64_t cycles = 0;
    // "Breakpoint 1 at C012 (loop)", "Watchpoint 1: write of 0x7F to 0x0040
    // at C01A", ...
    std::string detail;
};

// After a stop: the characters the program already handed to the serial
// transmitter (the frame on the line, the one waiting in SCDR, a preamble or
// break queued before them) go out while the processor stays where it
// stopped. The peripherals run on for at most the frames still pending;
// nothing runs while STOP holds the clocks. The processor's registers do not
// change; its cycle count moves on by the cycles run.
void DrainTransmitter(CHc11Cpu& cpu);

// Steps the processor through the core's RunMachine until a breakpoint, the
// cycle limit or the step limit, setting pin and line levels from outside on
// the way. Breakpoints and limits are tested after every step, never before
// the first.
class CRunLoop {
public:
    CRunLoop(CHc11Cpu& cpu, CCycleClock& clock, const CRunOptions& options);
    // The trace's writer and its file; after `limit` lines (0: none) the
    // trace ends with a note and the run goes on.
    void SetTrace(CTraceWriter* writer, COutputFile* file = nullptr, uint64_t limit = 0) {
        trace = writer;
        traceFile = file;
        traceLeft = limit ? limit : UINT64_MAX;
        traceLimit = limit;
    }
    // Its outcome is looked at after every step.
    void SetSerialWatch(const CSerialWatch* w) { watch = w; }
    // Asked every kOutputPollCycles at most: true when an output has failed,
    // which ends the run at once (stop "write-error").
    void SetWriteCheck(bool (*check)(void*), void* context) {
        writeCheck = check;
        writeContext = context;
        windowCap = std::min<uint64_t>(windowCap, kOutputPollCycles);
    }
    static constexpr uint32_t kOutputPollCycles = 1u << 20;
    // Polled every kSerialPollCycles; the run stops when it says so.
    void SetSerial(CSciLink* link) {
        serial = link;
        if (link) windowCap = std::min<uint64_t>(windowCap, kSerialPollCycles);
    }
    static constexpr uint32_t kSerialPollCycles = 1u << 15;
    // Its breakpoints, watchpoints and goal stop the run as well; its
    // symbols name the addresses of the stop detail.
    void SetDebugger(CDebugger* d) { debugger = d; }
    // Paces the run to the host clock.
    void SetPacer(CPacer* p) { pacer = p; }
    // The devices --device events go to; their inputs were checked.
    void SetDevices(CBoardDevices* d) { devices = d; }
    CRunResult Run();

private:
    // kDebug: the debugger's stops and the pacer are in the loop; without
    // them the hooks are those of a plain run. kWatch: watchpoints alone,
    // looked at only after a step that hit one.
    template <bool kTrace, bool kDebug, bool kWatch = false>
    class Hooks;
    template <bool kTrace, bool kDebug, bool kWatch = false>
    CRunResult Loop();
    void Finish(CRunResult& r) const;
    static bool IsBreakpoint(const uint8_t* bytes, uint16_t pc) { return bytes[pc] != 0; }
    uint32_t Window(uint64_t now, uint64_t due) const;
    // Applies every event due at `now` and polls the serial link (which may
    // set serialEnded); returns the cycle of the next event.
    uint64_t ApplyDue(uint64_t now);
    void Apply(const CLineEvent& e);
    // Whether the processor sits in a STOP that nothing can end any more: no
    // wake-up source now, and no XIRQ change to come.
    bool StoppedForGood() const;
    // Writes the trace's last line, the note of its limit.
    void EndTrace();

    CHc11Cpu& cpu;
    CCycleClock& clock;
    CTraceWriter* trace = nullptr;
    COutputFile* traceFile = nullptr;
    uint64_t traceLeft = UINT64_MAX;  // lines the trace may still take
    uint64_t traceLimit = 0;
    CSciLink* serial = nullptr;
    const CSerialWatch* watch = nullptr;
    bool (*writeCheck)(void*) = nullptr;
    void* writeContext = nullptr;
    bool writeFailed = false;
    CDebugger* debugger = nullptr;
    CPacer* pacer = nullptr;
    CBoardDevices* devices = nullptr;
    static constexpr uint64_t kLongestWindow = uint64_t(1) << 31;
    uint64_t windowCap = kLongestWindow;
    bool serialEnded = false;           // Ctrl-] at the terminal
    std::vector<uint16_t> breakpoints;  // in command-line order
    std::vector<uint8_t> breakBytes;    // one byte per address: one compare a step
    uint64_t maxCycles;
    uint64_t maxSteps;  // UINT64_MAX when not limited
    bool stopOnReset;
    std::vector<CLineEvent> events;  // by cycle, command-line order within one cycle
    size_t nextEvent = 0;
};
