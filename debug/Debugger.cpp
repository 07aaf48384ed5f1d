// SPDX-License-Identifier: GPL-3.0-or-later
#include "debug/Debugger.h"

#include <algorithm>
#include <cstdio>

#include "core/Hc11Cpu.h"
#include "debug/Disassembler.h"

namespace {

// Breakpoints and watchpoints are found by their id.
template <typename Points>
bool EraseById(Points& points, int id) {
    const auto it =
        std::find_if(points.begin(), points.end(), [id](const auto& p) { return p.id == id; });
    if (it == points.end()) return false;
    points.erase(it);
    return true;
}

template <typename Points>
bool EnableById(Points& points, int id, bool on) {
    for (auto& p : points) {
        if (p.id != id) continue;
        p.enabled = on;
        return true;
    }
    return false;
}

}  // namespace

CDebugger::CDebugger(CHc11Cpu& cpu_) : cpu(cpu_) {}

CDebugger::~CDebugger() {
    if (!watchpoints.empty()) cpu.memory.SetWatcher(nullptr, {}, {});
}

std::string CDebugger::AddressText(uint16_t address) const {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", address);
    const std::string name = symbols.Describe(address);
    return name.empty() ? std::string(text) : std::string(text) + " (" + name + ")";
}

int CDebugger::AddBreakpoint(uint16_t address, const std::string& conditionText, uint32_t hitTarget,
                             std::string& error) {
    SBreakpoint b;
    b.address = address;
    b.hitTarget = hitTarget;
    if (conditionText.find_first_not_of(" \t") != std::string::npos) {
        b.condition = ParseCondition(conditionText, &symbols, error);
        if (!b.condition) return 0;
        b.conditionText = conditionText;
    }
    b.id = nextBreakpointId++;
    breakpoints.push_back(b);
    RebuildBits();
    return b.id;
}

bool CDebugger::RemoveBreakpoint(int id) {
    if (!EraseById(breakpoints, id)) return false;
    RebuildBits();
    return true;
}

bool CDebugger::EnableBreakpoint(int id, bool on) {
    if (!EnableById(breakpoints, id, on)) return false;
    RebuildBits();
    return true;
}

int CDebugger::BreakpointAt(uint16_t address) const {
    for (const SBreakpoint& b : breakpoints)
        if (b.address == address) return b.id;
    return 0;
}

bool CDebugger::ToggleBreakpoint(uint16_t address) {
    if (!BreakpointAt(address)) {
        AddBreakpoint(address);
        return true;
    }
    std::erase_if(breakpoints, [address](const SBreakpoint& b) { return b.address == address; });
    RebuildBits();
    return false;
}

int CDebugger::AddWatchpoint(uint16_t from, uint16_t to, WatchKind kind,
                             std::optional<uint8_t> value) {
    SWatchpoint w;
    w.id = nextWatchpointId++;
    w.from = std::min(from, to);
    w.to = std::max(from, to);
    w.kind = kind;
    w.value = value;
    watchpoints.push_back(w);
    // One more range in the bits: a cost of its own size, however many
    // watchpoints there are already.
    Mark(w);
    ApplyWatch();
    return w.id;
}

bool CDebugger::RemoveWatchpoint(int id) {
    if (!EraseById(watchpoints, id)) return false;
    RebuildWatch();
    return true;
}

bool CDebugger::EnableWatchpoint(int id, bool on) {
    if (!EnableById(watchpoints, id, on)) return false;
    RebuildWatch();
    return true;
}

void CDebugger::ResetHitCounts() {
    for (SBreakpoint& b : breakpoints)
        b.hits = 0;
    for (SWatchpoint& w : watchpoints)
        w.hits = 0;
}

// While every step needs a look all addresses are marked, so that a run loop
// asks one question per step.
void CDebugger::RebuildBits() {
    if (attention) {
        bits.fill(~uint64_t(0));
        return;
    }
    bits.fill(0);
    for (const SBreakpoint& b : breakpoints)
        if (b.enabled) bits[b.address >> 6] |= uint64_t(1) << (b.address & 63);
    if (goal == Goal::RunTo || goal == Goal::StepOver)
        bits[goalAddress >> 6] |= uint64_t(1) << (goalAddress & 63);
    if (extraMark) bits[*extraMark >> 6] |= uint64_t(1) << (*extraMark & 63);
}

// The bits of from..to, a word at a time.
void CDebugger::Mark(const SWatchpoint& w) {
    auto set = [&w](CMemoryMap::AddressBits& bits) {
        const unsigned first = w.from >> 6, last = w.to >> 6;
        for (unsigned i = first; i <= last; ++i) {
            uint64_t m = ~uint64_t(0);
            if (i == first) m &= ~uint64_t(0) << (w.from & 63);
            if (i == last) m &= ~uint64_t(0) >> (63 - (w.to & 63));
            bits[i] |= m;
        }
    };
    if (!w.enabled) return;
    if (unsigned(w.kind) & unsigned(WatchKind::Read)) set(readBits);
    if (unsigned(w.kind) & unsigned(WatchKind::Write)) set(writeBits);
}

void CDebugger::RebuildWatch() {
    readBits = {};
    writeBits = {};
    for (const SWatchpoint& w : watchpoints)
        Mark(w);
    ApplyWatch();
}

void CDebugger::ApplyWatch() {
    const bool any = std::any_of(watchpoints.begin(), watchpoints.end(),
                                 [](const SWatchpoint& w) { return w.enabled; });
    cpu.memory.SetWatcher(any ? this : nullptr, readBits, writeBits);
    hit.pending = false;
    UpdateAttention();
}

void CDebugger::UpdateAttention() {
    const bool was = attention;
    attention =
        hit.pending || goal == Goal::StepOut || goal == Goal::Cycles || goal == Goal::Instructions;
    if (attention != was) RebuildBits();
}

void CDebugger::Accessed(uint16_t address, uint8_t value, bool write) {
    if (hit.pending) return;
    const WatchKind kind = write ? WatchKind::Write : WatchKind::Read;
    for (SWatchpoint& w : watchpoints) {
        if (!w.enabled || address < w.from || address > w.to) continue;
        if (!(unsigned(w.kind) & unsigned(kind))) continue;
        if (w.value && *w.value != value) continue;
        ++w.hits;
        hit = {true, w.id, address, value, write};
        // A run loop looks after this step (its hooks' Attention) without
        // asking after every step.
        cpu.serviceEvent.RequestAttention();
        UpdateAttention();
        return;
    }
}

void CDebugger::RunTo(uint16_t address) {
    goal = Goal::RunTo;
    goalAddress = address;
    RebuildBits();
    UpdateAttention();
}

bool CDebugger::StepOver() {
    const SDisassembly d = DisassembleAt(cpu.PC, [this](uint16_t a) { return cpu.memory.View(a); });
    const bool call = d.mnemonic == "JSR" || d.mnemonic == "BSR" || d.mnemonic == "SWI";
    if (!call) return false;
    goal = Goal::StepOver;
    goalAddress = uint16_t(cpu.PC + d.length);
    goalSp = cpu.SP;
    RebuildBits();
    UpdateAttention();
    return true;
}

void CDebugger::StepOut() {
    goal = Goal::StepOut;
    goalSp = cpu.SP;
    RebuildBits();
    UpdateAttention();
}

void CDebugger::RunCycles(uint32_t cycles) {
    goal = Goal::Cycles;
    goalCycle = cpu.cycleCount + cycles;
    RebuildBits();
    UpdateAttention();
}

void CDebugger::RunInstructions(uint64_t count) {
    goal = Goal::Instructions;
    goalSteps = count;
    RebuildBits();
    UpdateAttention();
}

void CDebugger::ClearGoal() {
    if (goal == Goal::None) return;
    goal = Goal::None;
    RebuildBits();
    UpdateAttention();
}

bool CDebugger::GoalReached(uint16_t pcBefore) {
    switch (goal) {
        case Goal::None:
            return false;
        case Goal::RunTo:
            if (cpu.PC != goalAddress) return false;
            lastStop.text = "Run to " + AddressText(goalAddress);
            return true;
        case Goal::StepOver:
            // Back at the next instruction with the call's stack released; a
            // recursive call passing the address deeper down does not count.
            if (cpu.PC != goalAddress || cpu.SP < goalSp) return false;
            lastStop.text = "Step Over";
            return true;
        case Goal::StepOut: {
            if (cpu.SP <= goalSp) return false;
            const uint8_t op = cpu.memory.View(pcBefore);
            if (op != 0x39 && op != 0x3B) return false;  // RTS, RTI
            lastStop.text = "Step Out to " + AddressText(cpu.PC);
            return true;
        }
        case Goal::Cycles:
            if (int32_t(cpu.cycleCount - goalCycle) < 0) return false;
            lastStop.text = "Cycle count reached";
            return true;
        case Goal::Instructions:
            if (goalSteps > 1) {
                --goalSteps;
                return false;
            }
            lastStop.text = "Instruction count reached";
            return true;
    }
    return false;
}

bool CDebugger::Check(uint16_t pcBefore) {
    lastStop = {};
    if (hit.pending) {
        hit.pending = false;
        UpdateAttention();
        char text[96];
        std::snprintf(text, sizeof text, "Watchpoint %d: %s of 0x%02X %s 0x%04X at ", hit.id,
                      hit.write ? "write" : "read", hit.value, hit.write ? "to" : "from",
                      hit.address);
        lastStop.kind = SStopDetail::Kind::Watchpoint;
        lastStop.id = hit.id;
        lastStop.text = text + AddressText(pcBefore);
        ClearGoal();
        return true;
    }
    if (Marked(cpu.PC)) {
        for (SBreakpoint& b : breakpoints) {
            if (!b.enabled || b.address != cpu.PC) continue;
            if (b.condition && !b.condition->Holds(cpu)) continue;
            ++b.hits;
            if (b.hits < b.hitTarget) continue;
            lastStop.kind = SStopDetail::Kind::Breakpoint;
            lastStop.id = b.id;
            lastStop.text = "Breakpoint " + std::to_string(b.id) + " at " + AddressText(cpu.PC);
            ClearGoal();
            return true;
        }
    }
    if (GoalReached(pcBefore)) {
        lastStop.kind = SStopDetail::Kind::Goal;
        ClearGoal();
        return true;
    }
    return false;
}
