// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "core/Hc11Cpu.h"

// velmora-run's 64-bit count of E cycles: the processor's E-clock total
// (which never wraps and goes on across the chip's own resets), counted from
// the processor's cycleCount when the run began. Now is exact at any moment,
// also in the middle of a step (from a pin observer).
class CCycleClock {
public:
    explicit CCycleClock(const CHc11Cpu& cpu_)
        : cpu(cpu_), origin(cpu_.eClockTotal.Now() - cpu_.cycleCount), synced(Now()) {}

    uint64_t Now() const { return cpu.eClockTotal.Now() - origin; }
    // The count at the last Sync.
    uint64_t Synced() const { return synced; }
    void Sync() { synced = Now(); }

private:
    const CHc11Cpu& cpu;
    uint64_t origin;
    uint64_t synced;
};
