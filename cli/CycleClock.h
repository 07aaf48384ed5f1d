// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "core/Hc11Cpu.h"

// A 64-bit count of E cycles kept alongside the processor's 32-bit
// cycleCount, which wraps after about 36 minutes of emulated time. Sync after
// every step; Now is exact also in the middle of one (from a pin observer).
// A reset the chip makes of itself sets cycleCount back to 0 and the count
// goes on across it; Sync at least once between two such resets (a COP
// timeout is at least 2^15 cycles after a reset).
class CCycleClock {
public:
    explicit CCycleClock(const CHc11Cpu& cpu_)
        : cpu(cpu_), base64(cpu_.cycleCount), base32(cpu_.cycleCount), resets(cpu_.chipResets) {}

    uint64_t Now() const {
        if (cpu.chipResets != resets)
            return base64 + uint32_t(cpu.cyclesBeforeReset - base32) + cpu.cycleCount;
        return base64 + uint32_t(cpu.cycleCount - base32);
    }
    // The count at the last Sync.
    uint64_t Synced() const { return base64; }
    void Sync() {
        if (cpu.chipResets != resets) {
            base64 += uint32_t(cpu.cyclesBeforeReset - base32);
            base32 = 0;
            resets = cpu.chipResets;
        }
        base64 += uint32_t(cpu.cycleCount - base32);
        base32 = cpu.cycleCount;
    }

private:
    const CHc11Cpu& cpu;
    uint64_t base64;
    uint32_t base32;
    uint32_t resets;
};
