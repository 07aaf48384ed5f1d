// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/ScopeMeter.h"

void CScopeMeter::Reset(uint8_t level) {
    lastLevel = level & 1;
    risesSeen = false;
    lastRiseCycle = 0;
    highCycles = 0;
    period.store(0, std::memory_order_relaxed);
    duty.store(0, std::memory_order_relaxed);
}

CScopeMeter::Figures CScopeMeter::Read() const {
    Figures f;
    const uint64_t p = period.load(std::memory_order_relaxed);
    f.hasPeriod = (p >> 32) != 0;
    f.periodCycles = uint32_t(p);
    const uint64_t d = duty.load(std::memory_order_relaxed);
    f.hasDuty = d != 0;
    f.dutyPeriodCycles = uint32_t(d >> 32);
    f.dutyHighCycles = uint32_t(d);
    return f;
}
