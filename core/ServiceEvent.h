#pragma once

#include <algorithm>
#include <cstdint>

#include "periph/EventScheduler.h"

// The run loop's window (RunMachineIn) as one more scheduled event: due once
// the window's cycles have passed and until the loop arms it anew, so that
// the step that ends a window is never a plain one and the loop needs no
// compare of its own for it. Disarmed, it is merely synced once in a while.
class CServiceEvent final : public CScheduledDevice {
public:
    CServiceEvent(CEventScheduler& events_, const uint32_t& clock_)
        : events(events_), clock(clock_) {
        events.Attach(*this);
        Disarm();
    }

    // Due `window` cycles after `mark`; a window of kIdle cycles or more
    // only comes round once in kIdle.
    void Arm(uint32_t mark, uint32_t window) {
        target = mark + std::min(window, CEventScheduler::kIdle);
        armed = true;
        events.Schedule(*this, target);
    }
    void Disarm() {
        armed = false;
        events.Schedule(*this, clock + CEventScheduler::kIdle);
    }

    void Sync() override {
        if (!armed) {
            Disarm();
            return;
        }
        // Once passed it stays due, at the clock.
        if (int32_t(clock - target) >= 0) target = clock;
        events.Schedule(*this, target);
    }
    void Skip(uint32_t) override {}
    // The clock went back to 0: due at once, for the loop to arm it anew.
    void ClockReset() override {
        target = clock;
        events.Schedule(*this, target);
    }

private:
    CEventScheduler& events;
    const uint32_t& clock;
    uint32_t target = 0;
    bool armed = false;
};
