// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// What resets the chip, besides the RESET pin: each has its own vector.
enum class ResetCause : uint8_t {
    External,      // the RESET pin, a load: 0xFFFE
    ClockMonitor,  // 0xFFFC
    Cop,           // 0xFFFA
};

// The chip's internal reset line. A peripheral that fails the chip asks for a
// reset; the processor performs it at the end of the step in which it was
// asked for (the peripheral stays due until then).
class CResetLine {
public:
    virtual void RequestReset(ResetCause cause) = 0;

protected:
    ~CResetLine() = default;
};
