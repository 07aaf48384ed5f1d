// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "core/Hc11Cpu.h"

// The window's 64-bit count of E cycles beside the processor's 32-bit
// cycleCount, which wraps after 2^32 cycles and goes back to 0 when the chip
// resets itself (COP, clock monitor). The count starts again with the
// processor's counter at a reset or a load (Restart) and goes on across a
// wrap and across the chip's own resets. Sync it at least once between two
// wraps and between two of the chip's resets: the window does at every
// refresh (ten times a second during a run). Used only under the gate.
class CCycleTotal {
public:
    void Restart(const CHc11Cpu& cpu) {
        total = cpu.cycleCount;
        last = cpu.cycleCount;
        resets = cpu.chipResets;
        stopwatchStart = total;
    }
    uint64_t Sync(const CHc11Cpu& cpu) {
        if (cpu.chipResets != resets) {
            total += uint32_t(cpu.cyclesBeforeReset - last);
            last = 0;
            resets = cpu.chipResets;
        }
        total += uint32_t(cpu.cycleCount - last);
        last = cpu.cycleCount;
        return total;
    }
    uint64_t Stopwatch(const CHc11Cpu& cpu) { return Sync(cpu) - stopwatchStart; }
    void ResetStopwatch(const CHc11Cpu& cpu) { stopwatchStart = Sync(cpu); }

private:
    uint64_t total = 0;
    uint32_t last = 0;
    uint32_t resets = 0;
    uint64_t stopwatchStart = 0;
};
