// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

// Period, high time and duty cycle of the observed pin, measured from its
// rising and falling edges at the moment each sample is taken.
//
// Sample and Reset run on the thread that sets the pin, one at a time (under
// the machine gate); the figures can be read on any thread. Nothing is shown
// until one whole period has been seen since Reset: two rising edges with a
// falling edge between them.
class CScopeMeter {
public:
    // Starts measuring afresh; `level` is the pin's level now.
    void Reset(uint8_t level);
    void Sample(uint32_t cycle, uint8_t level) {
        if (level == lastLevel) return;
        lastLevel = level;
        if (level) {
            if (risesSeen) [[likely]] {
                const uint32_t periodCycles = cycle - lastRiseCycle;
                period.store(uint64_t(1) << 32 | periodCycles, std::memory_order_relaxed);
                if (periodCycles != 0)
                    duty.store(uint64_t(periodCycles) << 32 | highCycles,
                               std::memory_order_relaxed);
            }
            risesSeen = true;
            lastRiseCycle = cycle;
        } else {
            highCycles = cycle - lastRiseCycle;
        }
    }

    // The figures last shown, read together.
    struct Figures {
        bool hasPeriod = false;
        uint32_t periodCycles = 0;
        // From the last rising edge at which the period was not 0.
        bool hasDuty = false;
        uint32_t dutyPeriodCycles = 0;
        uint32_t dutyHighCycles = 0;
    };
    Figures Read() const;

private:
    uint8_t lastLevel = 0;
    bool risesSeen = false;
    uint32_t lastRiseCycle = 0;
    uint32_t highCycles = 0;
    // bit 32: a period is shown; bits 31..0: periodCycles.
    std::atomic<uint64_t> period{0};
    // periodCycles << 32 | highCycles; 0 while none is shown.
    std::atomic<uint64_t> duty{0};
};
