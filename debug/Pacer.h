// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <chrono>
#include <cstdint>

// Paces a run to the host clock: the E clock at 2 MHz times a factor. The
// run loop calls Pace every SliceCycles; Pace sleeps (never spins) until the
// host time of that cycle on one fixed schedule, so sleeping late now and
// then does not add up to drift. A run that falls more than a quarter second
// behind (a slow host, a stop in the debugger) starts a new schedule instead
// of racing to catch up.
class CPacer {
public:
    using Clock = std::chrono::steady_clock;
    static constexpr double kEClockHz = 2000000.0;

    // factor 0: as fast as possible, Pace returns at once.
    void Start(uint64_t cycles, double factor);
    double Factor() const { return factor; }
    bool Paced() const { return factor > 0; }
    // Cycles of two milliseconds of host time at the factor.
    uint32_t SliceCycles() const;
    // Sleeps until the host time of `cycles`.
    void Pace(uint64_t cycles);
    // Pace in two halves, for a loop that must not sleep holding a lock: the
    // time to sleep until (the schedule moves on here), then the sleep.
    Clock::time_point Due(uint64_t cycles);
    static void SleepUntil(Clock::time_point due);
    // E cycles per host second, measured over the last half second or more
    // of Pace calls; 0 before the first measurement.
    double AchievedRate() const { return rate; }

private:
    double factor = 0;
    uint64_t startCycles = 0;
    Clock::time_point startTime;
    uint64_t rateCycles = 0;
    Clock::time_point rateTime;
    double rate = 0;
};
