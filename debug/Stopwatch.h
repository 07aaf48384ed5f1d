// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// A resettable count of E cycles. The processor's counter is 32 bits wide,
// so a reading is exact for 2^32 cycles (over 35 minutes at 2 MHz) after the
// reset.
class CStopwatch {
public:
    static constexpr double kEClockHz = 2000000.0;

    void Reset(uint32_t now) { start = now; }
    uint32_t Cycles(uint32_t now) const { return now - start; }
    double Microseconds(uint32_t now) const { return Cycles(now) * 1e6 / kEClockHz; }

private:
    uint32_t start = 0;
};
