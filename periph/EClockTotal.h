// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "periph/EventScheduler.h"

// The E cycles since the chip was built, in 64 bits: the 32-bit clock it
// follows wraps after 2^32 cycles (about 36 minutes at 2 MHz) and goes back
// to 0 at every reset, and this count does neither. It folds the clock in
// once in kFold cycles as a scheduled device, so a step pays nothing for it,
// and at every reset (synced just before the clock goes back). Now is exact
// at any moment, also while a catch-up has set the clock back to the cycle it
// steps (a pin observer's stamp), since the clock is never more than kFold
// plus a step ahead of the last fold nor more than a step behind it.
class CEClockTotal final : public CScheduledDevice {
public:
    CEClockTotal(CEventScheduler& events_, const uint32_t& clock_)
        : events(events_), clock(clock_), last(clock_) {
        events.Attach(*this);
        events.Schedule(*this, last + kFold);
    }

    uint64_t Now() const { return uint64_t(int64_t(base) + int32_t(clock - last)); }

    void Sync() override {
        base = Now();
        last = clock;
        events.Schedule(*this, last + kFold);
    }
    // The cycles STOP held still passed on the E clock.
    void Skip(uint32_t) override {}
    void ClockReset() override {
        last = clock;
        events.Schedule(*this, last + kFold);
    }

private:
    static constexpr uint32_t kFold = 1u << 30;
    CEventScheduler& events;
    const uint32_t& clock;
    uint64_t base = 0;
    uint32_t last;
};
