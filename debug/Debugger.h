// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <optional>
#include <cstdint>
#include <string>
#include <vector>

#include "core/MemoryMap.h"
#include "debug/Breakpoints.h"
#include "debug/Stopwatch.h"
#include "program/SymbolTable.h"

class CHc11Cpu;

// The debugger's stop conditions for one processor: any number of
// breakpoints and watchpoints, and one goal of the stepping commands (step
// over, step out, run to an address, run N cycles or instructions).
//
// A run loop asks one cheap question after every step, Marked(PC), and calls
// Check only when it says yes: every address is marked while each step needs
// a look (a watchpoint was hit, step out, a count). With nothing set no
// address is marked and the memory map keeps its fast decode everywhere; a
// watchpoint only slows the accesses of the 256-byte pages it covers.
//
// Not thread-safe: the worker runs it, and the window changes it only while
// it holds the machine's gate.
class CDebugger : private CMemoryWatcher {
public:
    explicit CDebugger(CHc11Cpu& cpu);
    ~CDebugger() override;
    CDebugger(const CDebugger&) = delete;
    CDebugger& operator=(const CDebugger&) = delete;

    CSymbolTable symbols;
    CStopwatch stopwatch;

    // Breakpoints. Ids count from 1 and are not reused.
    int AddBreakpoint(uint16_t address, const std::string& conditionText, uint32_t hitTarget,
                      std::string& error);
    int AddBreakpoint(uint16_t address) {
        std::string error;
        return AddBreakpoint(address, {}, 0, error);
    }
    bool RemoveBreakpoint(int id);
    bool EnableBreakpoint(int id, bool on);
    // The first breakpoint at the address, or 0.
    int BreakpointAt(uint16_t address) const;
    // Adds an unconditional breakpoint at the address, or removes every one
    // there. True when one is there afterwards.
    bool ToggleBreakpoint(uint16_t address);
    const std::vector<SBreakpoint>& Breakpoints() const { return breakpoints; }

    // Watchpoints.
    int AddWatchpoint(uint16_t from, uint16_t to, WatchKind kind, std::optional<uint8_t> value);
    bool RemoveWatchpoint(int id);
    bool EnableWatchpoint(int id, bool on);
    const std::vector<SWatchpoint>& Watchpoints() const { return watchpoints; }
    void ResetHitCounts();

    // Goals; each replaces the one before and ends at the first stop of any
    // kind (ClearGoal). StepOver is false, with nothing set, when the
    // instruction at PC is no JSR, BSR or SWI: one step is a step over then.
    void RunTo(uint16_t address);
    bool StepOver();
    void StepOut();
    void RunCycles(uint32_t cycles);
    void RunInstructions(uint64_t count);
    void ClearGoal();
    bool HasGoal() const { return goal != Goal::None; }

    // Marks one more address without a breakpoint of the debugger's own
    // (Check is false there): a loop that tests its own breakpoint only
    // where Marked says yes asks one question per step for both.
    void SetExtraMark(std::optional<uint16_t> address) {
        extraMark = address;
        RebuildBits();
    }

    // The per-step question of the run loop.
    bool Marked(uint16_t pc) const { return (bits[pc >> 6] >> (pc & 63)) & 1; }
    // Whether an address is marked for its own sake: a breakpoint, a goal,
    // the extra mark. Without any, only a watchpoint's hit can stop a run and
    // a loop may ask the cheaper WatchHit in place of Marked.
    bool MarksAddresses() const {
        return !breakpoints.empty() || HasGoal() || extraMark.has_value();
    }
    // Whether the step just made hit a watchpoint (Check stops then). A hit
    // also asks the processor's run loop for a look after the step
    // (CServiceEvent::RequestAttention): a loop whose hooks' Attention calls
    // Check then needs no question per step for watchpoints at all.
    bool WatchHit() const { return hit.pending; }
    // Whether only watchpoints can stop a run: no breakpoint, goal or mark.
    bool WatchesOnly() const { return !MarksAddresses() && !attention; }
    // Whether every step needs a look (every address is Marked then).
    bool Attention() const { return attention; }
    // Whether Marked can ever be true: a loop without any of it can leave
    // out the check altogether.
    bool Active() const { return !breakpoints.empty() || !watchpoints.empty() || HasGoal(); }
    // After a step that began at pcBefore. True: stop; LastStop says why.
    bool Check(uint16_t pcBefore);
    // Forgets a watchpoint access made outside a run (a load, an edit in a
    // window): call when a run or step begins.
    void BeginRun() {
        hit.pending = false;
        UpdateAttention();
    }
    const SStopDetail& LastStop() const { return lastStop; }

    // "C012" or "C012 (loop+$4)".
    std::string AddressText(uint16_t address) const;

private:
    enum class Goal : uint8_t { None, RunTo, StepOver, StepOut, Cycles, Instructions };

    void Accessed(uint16_t address, uint8_t value, bool write) override;
    void RebuildBits();
    void RebuildWatch();
    void Mark(const SWatchpoint& w);
    void ApplyWatch();
    void UpdateAttention();
    bool GoalReached(uint16_t pcBefore);

    CHc11Cpu& cpu;
    std::vector<SBreakpoint> breakpoints;
    std::vector<SWatchpoint> watchpoints;
    int nextBreakpointId = 1;
    int nextWatchpointId = 1;
    std::array<uint64_t, 1024> bits{};
    // The addresses the enabled watchpoints watch, by kind of access.
    CMemoryMap::AddressBits readBits{}, writeBits{};
    bool attention = false;

    // The first watchpoint hit of the step in progress.
    struct SWatchHit {
        bool pending = false;
        int id = 0;
        uint16_t address = 0;
        uint8_t value = 0;
        bool write = false;
    } hit;

    std::optional<uint16_t> extraMark;
    Goal goal = Goal::None;
    uint16_t goalAddress = 0;
    uint16_t goalSp = 0;
    uint32_t goalCycle = 0;
    uint64_t goalSteps = 0;
    SStopDetail lastStop;
};
