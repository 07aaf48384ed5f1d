// SPDX-License-Identifier: GPL-3.0-or-later
#include "debug/Pacer.h"

#include <algorithm>
#include <thread>

void CPacer::Start(uint64_t cycles, double f) {
    factor = f > 0 ? f : 0;
    startCycles = cycles;
    startTime = Clock::now();
    rateCycles = cycles;
    rateTime = startTime;
    rate = 0;
}

uint32_t CPacer::SliceCycles() const {
    if (!Paced()) return UINT32_MAX;
    const double slice = kEClockHz * factor * 0.002;
    return slice < 1 ? 1 : slice > 1e9 ? 1000000000u : uint32_t(slice);
}

void CPacer::Pace(uint64_t cycles) {
    SleepUntil(Due(cycles));
}

void CPacer::SleepUntil(Clock::time_point due) {
    if (due > Clock::now()) std::this_thread::sleep_until(due);
}

CPacer::Clock::time_point CPacer::Due(uint64_t cycles) {
    const auto now = Clock::now();
    if (!Paced()) return now;
    const double seconds = double(cycles - startCycles) / (kEClockHz * factor);
    auto due = startTime +
               std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    if (now - due > std::chrono::milliseconds(250)) {
        startCycles = cycles;
        startTime = now;
        due = now;
    }
    // The rate at the time these cycles are due, over half a second or more.
    const auto at = std::max(due, now);
    const double measured = std::chrono::duration<double>(at - rateTime).count();
    if (measured >= 0.5) {
        rate = double(cycles - rateCycles) / measured;
        rateCycles = cycles;
        rateTime = at;
    }
    return due;
}
