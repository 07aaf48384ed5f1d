// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/LogicRecorder.h"

#include <algorithm>

#include "core/Hc11Cpu.h"

std::string CLogicRecorder::SignalName(int signal) {
    if (signal == kSignals - 1) return "STRB";
    return std::string{'P', char('A' + signal / 8), char('0' + signal % 8)};
}

CLogicRecorder::CLogicRecorder(CHc11Cpu& cpu_) : cpu(cpu_) {
    clock = &cpu.cycleCount;
    for (int s = 0; s < kSources; ++s) {
        taps[size_t(s)].ring = this;
        taps[size_t(s)].source = uint8_t(s);
    }
    origin = cpu.eClockTotal.Now() - cpu.cycleCount;
    countZero = CountZero();
    SetCapacity(100000);
}

CLogicRecorder::~CLogicRecorder() {
    Follow(0);
}

CLevelTap* CLogicRecorder::TapOf(int source) const {
    return source == kPorts ? cpu.STRB.tap : cpu.io.Port(source).LevelTap();
}

uint8_t CLogicRecorder::SourceLevels(int source) const {
    return source == kPorts ? uint8_t(cpu.STRB.level & 1) : cpu.io.Port(source).Levels();
}

void CLogicRecorder::Follow(uint64_t newMask) {
    for (int s = 0; s < kSources; ++s) {
        CLevelTap* t = &taps[size_t(s)];
        const uint8_t m = s == kPorts ? uint8_t(newMask >> kStrb & 1) : uint8_t(newMask >> (8 * s));
        const CLevelTap* holder = TapOf(s);
        const bool free = !holder || holder == t;
        t->mask = free ? m : 0;
        CLevelTap* const set = free && m ? t : holder == t ? nullptr : TapOf(s);
        if (s == kPorts)
            cpu.STRB.tap = set;
        else
            cpu.io.Port(s).SetLevelTap(set);
    }
    Clear();
}

uint64_t CLogicRecorder::Following() const {
    uint64_t m = 0;
    for (int s = 0; s < kSources; ++s) {
        if (TapOf(s) != &taps[size_t(s)]) continue;
        m |= s == kPorts ? uint64_t(taps[size_t(s)].mask & 1) << kStrb
                         : uint64_t(taps[size_t(s)].mask) << (8 * s);
    }
    return m;
}

uint64_t CLogicRecorder::InUse() const {
    uint64_t m = 0;
    for (int s = 0; s < kSources; ++s) {
        const CLevelTap* t = TapOf(s);
        if (!t || t == &taps[size_t(s)]) continue;
        m |= s == kPorts ? uint64_t(1) << kStrb : uint64_t(0xFF) << (8 * s);
    }
    return m;
}

void CLogicRecorder::SetCapacity(size_t stores) {
    capacity = std::max<size_t>(stores, 1);
    buffer.assign(capacity + 1, 0);
    Attach(buffer.data(), buffer.size());
    Clear();
}

void CLogicRecorder::SetTrigger(const SLogicTrigger& t) {
    trigger = t;
    triggerSource = -1;
    if (t.action != SLogicTrigger::Action::None && t.signal >= 0 && t.signal < kSignals) {
        triggerSource = t.signal == kStrb ? kPorts : t.signal / 8;
        triggerBit = uint8_t(t.signal == kStrb ? 1 : 1u << (t.signal % 8));
    }
    triggered = false;
    recording = t.action != SLogicTrigger::Action::Start;
    Clear();
}

void CLogicRecorder::ArmTrigger() {
    for (CLevelTap& t : taps)
        t.watched = 0;
    if (triggerSource >= 0 && !triggered) taps[size_t(triggerSource)].watched = triggerBit;
}

uint32_t CLogicRecorder::CountZero() const {
    // The low half of the E-clock total is the count plus a constant that
    // only a reset changes (by what the count lost).
    return uint32_t(cpu.eClockTotal.Now()) - cpu.cycleCount;
}

uint64_t CLogicRecorder::Now() {
    if (const uint32_t zero = CountZero(); zero != countZero) [[unlikely]] {
        // A reset started the count again: the capture starts over with it.
        countZero = zero;
        origin = cpu.eClockTotal.Now() - cpu.cycleCount;
        StartOver();
    }
    return cpu.eClockTotal.Now() - origin;
}

uint64_t CLogicRecorder::Stamp(uint32_t cycle) const {
    return cpu.eClockTotal.Now() - origin - uint32_t(cpu.cycleCount - cycle);
}

void CLogicRecorder::StartOver() {
    for (int s = 0; s < kSources; ++s) {
        taps[size_t(s)].known = SourceLevels(s);
        startKnown[size_t(s)] = taps[size_t(s)].known;
    }
    startCycle = cpu.eClockTotal.Now() - origin;
    Empty();
    ArmTrigger();
    ++generation;
}

void CLogicRecorder::Clear() {
    Now();
    StartOver();
}

uint64_t CLogicRecorder::StartCycle() const {
    const uint64_t written = Written();
    return written > capacity ? Stamp(Entry(written - capacity - 1).cycle) : startCycle;
}

std::array<uint8_t, CLogicRecorder::kSignals> CLogicRecorder::StartLevels() const {
    std::array<uint8_t, kSources> start = startKnown;
    const uint64_t written = Written();
    if (written > capacity) {
        // Once stores have gone, the levels before the oldest one kept are
        // today's with every kept change undone.
        for (int s = 0; s < kSources; ++s)
            start[size_t(s)] = taps[size_t(s)].known;
        for (uint64_t i = written - capacity; i < written; ++i) {
            const SLevelStore e = Entry(i);
            start[e.source] ^= e.changed;
        }
    }
    std::array<uint8_t, kSignals> levels{};
    for (int i = 0; i < kSignals; ++i)
        levels[size_t(i)] =
            i == kStrb ? start[kPorts] & 1 : uint8_t(start[size_t(i / 8)] >> (i % 8) & 1);
    return levels;
}

void CLogicRecorder::WatchedChange(CLevelTap& tap, uint8_t value, uint8_t changed) {
    // The window's thread calls Now a frame at a time, which keeps the 32-bit
    // base recent and starts over after a reset (the stores in between are
    // dropped with it).
    const bool edge = ((value & triggerBit) != 0) == trigger.rising;
    if (edge && trigger.action == SLogicTrigger::Action::Start) {
        // The capture begins with the levels just before the edge.
        triggered = recording = true;
        for (int s = 0; s < kSources; ++s)
            startKnown[size_t(s)] = taps[size_t(s)].known;
        startCycle = Stamp(cpu.cycleCount);
        Empty();
        ++generation;
    }
    tap.known = uint8_t(tap.known ^ changed);
    if (recording) Push(tap.source, value, changed);
    if (edge && trigger.action == SLogicTrigger::Action::Stop) {
        triggered = true;
        recording = false;
    }
    if (triggered) ArmTrigger();
}

uint64_t CLogicRecorder::DrainStores(uint64_t from, std::vector<SStore>& out,
                                     uint64_t* lost) const {
    const uint64_t written = Written();
    const uint64_t oldest = written > capacity ? written - capacity : 0;
    if (lost) *lost = from < oldest ? oldest - from : 0;
    out.reserve(out.size() + size_t(written - std::min(written, std::max(from, oldest))));
    for (uint64_t i = std::max(from, oldest); i < written; ++i) {
        const SLevelStore s = Entry(i);
        out.push_back({Stamp(s.cycle), s.source, s.value, s.changed});
    }
    return written;
}

void CLogicRecorder::Expand(const std::vector<SStore>& stores, std::vector<SLogicEvent>& out) {
    for (const SStore& s : stores)
        for (int n = 0; n < 8; ++n)
            if (s.changed >> n & 1)
                out.push_back({s.cycle, uint8_t(s.source == kPorts ? kStrb : s.source * 8 + n),
                               uint8_t(s.value >> n & 1)});
}

uint64_t CLogicRecorder::Drain(uint64_t from, std::vector<SLogicEvent>& out, uint64_t* lost) const {
    std::vector<SStore> stores;
    const uint64_t count = DrainStores(from, stores, lost);
    Expand(stores, out);
    return count;
}
