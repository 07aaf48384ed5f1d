// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "core/Hc11Cpu.h"

// The window's 64-bit count of E cycles and its stopwatch, on the
// processor's E-clock total (which never wraps and goes on across the chip's
// own resets). The count starts again with the processor's cycleCount at a
// reset or a load (Restart). Used only under the gate.
class CCycleTotal {
public:
    void Restart(const CHc11Cpu& cpu) {
        origin = cpu.eClockTotal.Now() - cpu.cycleCount;
        stopwatchStart = Now(cpu);
    }
    uint64_t Now(const CHc11Cpu& cpu) const { return cpu.eClockTotal.Now() - origin; }
    uint64_t Stopwatch(const CHc11Cpu& cpu) const { return Now(cpu) - stopwatchStart; }
    void ResetStopwatch(const CHc11Cpu& cpu) { stopwatchStart = Now(cpu); }
    // A stamp of the processor's E-clock total as this count.
    uint64_t Of(uint64_t eClockTotal) const { return eClockTotal - origin; }

private:
    uint64_t origin = 0;
    uint64_t stopwatchStart = 0;
};
