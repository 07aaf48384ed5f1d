// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "ui/pins/LogicRecorder.h"

// What the logic analyzer window shows: the levels of the followed followed at
// the start and the last N changes after it, as the window's own copy of
// what the recorder kept. Free of Qt and of the machine.
class CLogicCapture {
public:
    static constexpr int kSignals = CLogicRecorder::kSignals;
    // The E clock runs at 2 MHz: one cycle is half a microsecond.
    static constexpr double kMicrosecondsPerCycle = 0.5;

    // Starts over: these followed, these levels at `cycle`, at most
    // `capacity` changes kept.
    void Reset(uint64_t followed, const std::array<uint8_t, kSignals>& levels, uint64_t cycle,
               size_t capacity);
    // Starts over from these levels at `cycle`, keeping the signals, the
    // capacity and the count of dropped changes (the recorder lost some).
    void Rebase(const std::array<uint8_t, kSignals>& levels, uint64_t cycle);
    // Appends changes in time order; the oldest go once there are more than
    // the capacity. `now` is how far the capture reaches.
    void Append(const std::vector<SLogicEvent>& events, uint64_t now);

    uint64_t Signals() const { return followed; }
    uint64_t StartCycle() const { return startCycle; }
    uint64_t EndCycle() const { return endCycle; }
    size_t Size() const { return all.size(); }
    uint64_t Lost() const { return lost; }
    void AddLost(uint64_t n) { lost += n; }

    uint8_t LevelAt(int signal, uint64_t cycle) const;
    // The cycles at which the signal changed, oldest first.
    const std::deque<uint64_t>& Changes(int signal) const { return changes[size_t(signal)]; }
    uint8_t StartLevel(int signal) const { return startLevels[size_t(signal)]; }

    // The capture as a value change dump in the layout of velmora-run --vcd:
    // one time unit per E cycle, one wire per followed signal.
    std::string Vcd(const std::string& date, const std::string& version) const;

private:
    void DropOldest();

    uint64_t followed = 0;
    std::array<uint8_t, kSignals> startLevels{};
    std::array<std::deque<uint64_t>, kSignals> changes;
    std::deque<SLogicEvent> all;
    uint64_t startCycle = 0;
    uint64_t endCycle = 0;
    size_t capacity = 1;
    uint64_t lost = 0;
};
