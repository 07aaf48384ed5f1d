#pragma once

#include <cstdint>

#include "core/Hc11Cpu.h"

// A 64-bit count of E cycles kept alongside the processor's 32-bit
// cycleCount, which wraps after about 36 minutes of emulated time. Sync after
// every step; Now is exact also in the middle of one (from a pin observer).
class CCycleClock {
public:
    explicit CCycleClock(const CHc11Cpu& cpu_)
        : cpu(cpu_), base64(cpu_.cycleCount), base32(cpu_.cycleCount) {}

    uint64_t Now() const { return base64 + uint32_t(cpu.cycleCount - base32); }
    // The count at the last Sync.
    uint64_t Synced() const { return base64; }
    void Sync() {
        base64 += uint32_t(cpu.cycleCount - base32);
        base32 = cpu.cycleCount;
    }

private:
    const CHc11Cpu& cpu;
    uint64_t base64;
    uint32_t base32;
};
