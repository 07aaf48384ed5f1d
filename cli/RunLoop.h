#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/CycleClock.h"
#include "cli/Options.h"
#include "core/RunLoop.h"

class CBoardDevices;
class CSciLink;
class CTraceWriter;
class CDebugger;
class CPacer;

enum class StopReason { Break, MaxCycles, MaxSteps, Reset, Terminal, Stop, Watch, Return };

// "break", "max-cycles", "max-steps", "reset", "terminal", "stop" (stopped by
// STOP with no wake-up source), "watch" or "return".
const char* StopName(StopReason reason);

struct CRunResult {
    StopReason stop = StopReason::MaxSteps;
    uint64_t steps = 0;
    uint64_t cycles = 0;
    // "Breakpoint 1 at C012 (loop)", "Watchpoint 1: write of 0x7F to 0x0040
    // at C01A", ...
    std::string detail;
};

// Steps the processor through the core's RunMachine until a breakpoint, the
// cycle limit or the step limit, setting pin and line levels from outside on
// the way. Breakpoints and limits are tested after every step, never before
// the first.
class CRunLoop {
public:
    CRunLoop(CHc11Cpu& cpu, CCycleClock& clock, const CRunOptions& options);
    void SetTrace(CTraceWriter* writer) { trace = writer; }
    // Polled every kSerialPollCycles; the run stops when it says so.
    void SetSerial(CSciLink* link) {
        serial = link;
        windowCap = link ? kSerialPollCycles : kLongestWindow;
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
    // them the hooks are those of a plain run.
    template <bool kTrace, bool kDebug>
    class Hooks;
    template <bool kTrace, bool kDebug>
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

    CHc11Cpu& cpu;
    CCycleClock& clock;
    CTraceWriter* trace = nullptr;
    CSciLink* serial = nullptr;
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
