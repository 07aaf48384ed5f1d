// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/LogicCapture.h"

#include <algorithm>

void CLogicCapture::Reset(uint64_t followed_, const std::array<uint8_t, kSignals>& levels,
                          uint64_t cycle, size_t capacity_) {
    followed = followed_;
    startLevels = levels;
    for (auto& c : changes)
        c.clear();
    all.clear();
    startCycle = endCycle = cycle;
    capacity = std::max<size_t>(capacity_, 1);
    lost = 0;
}

void CLogicCapture::Rebase(const std::array<uint8_t, kSignals>& levels, uint64_t cycle) {
    startLevels = levels;
    for (auto& c : changes)
        c.clear();
    all.clear();
    startCycle = endCycle = cycle;
}

void CLogicCapture::Append(const std::vector<SLogicEvent>& events, uint64_t now) {
    for (const SLogicEvent& e : events) {
        if (e.signal >= kSignals || !(followed >> e.signal & 1)) continue;
        all.push_back(e);
        changes[e.signal].push_back(e.cycle);
        if (all.size() > capacity) DropOldest();
    }
    endCycle = std::max(endCycle, now);
}

void CLogicCapture::DropOldest() {
    // The capture now starts at the oldest change kept: the dropped change's
    // level is the signal's level from there; no other signal changed before.
    const SLogicEvent e = all.front();
    all.pop_front();
    changes[e.signal].pop_front();
    startLevels[e.signal] = e.level;
    startCycle = e.cycle;
    ++lost;
}

uint8_t CLogicCapture::LevelAt(int signal, uint64_t cycle) const {
    const auto& c = changes[size_t(signal)];
    const size_t n = size_t(std::upper_bound(c.begin(), c.end(), cycle) - c.begin());
    return uint8_t((startLevels[size_t(signal)] ^ n) & 1);
}

std::string CLogicCapture::Vcd(const std::string& date, const std::string& version) const {
    auto code = [](int index) { return char('!' + index); };
    std::string v;
    v.reserve(256 + all.size() * 12);
    v.append("$date ").append(date).append(" $end\n");
    v.append("$version ").append(version).append(" $end\n");
    // In nanoseconds, a standard time unit: one E cycle is 500 ns.
    v.append("$timescale 1 ns $end\n$scope module hc11 $end\n");
    for (int i = 0; i < kSignals; ++i) {
        if (!(followed >> i & 1)) continue;
        v.append("$var wire 1 ");
        v.push_back(code(i));
        v.push_back(' ');
        v.append(CLogicRecorder::SignalName(i)).append(" $end\n");
    }
    v.append("$upscope $end\n$enddefinitions $end\n");
    auto stamp = [&v](uint64_t t) {
        v.push_back('#');
        v.append(std::to_string(t * 500));
        v.push_back('\n');
    };
    auto value = [&v, &code](int index, uint8_t level) {
        v.push_back(char('0' + level));
        v.push_back(code(index));
        v.push_back('\n');
    };
    stamp(startCycle);
    v.append("$dumpvars\n");
    for (int i = 0; i < kSignals; ++i)
        if (followed >> i & 1) value(i, startLevels[size_t(i)]);
    v.append("$end\n");
    uint64_t last = startCycle;
    for (const SLogicEvent& e : all) {
        if (e.cycle != last) stamp(last = e.cycle);
        value(e.signal, e.level);
    }
    if (endCycle > last) stamp(endCycle);
    return v;
}
