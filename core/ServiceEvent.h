// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <algorithm>
#include <cstdint>

#include "periph/EventScheduler.h"

// The run loop's window (RunMachineIn) as one more scheduled event: due once
// the window's cycles have passed and until the loop arms it anew, so that
// the step that ends a window is never a plain one and the loop needs no
// compare of its own for it. Disarmed, it is merely synced once in a while.
// It also carries a watcher's request for a look after the step
// (RequestAttention), which costs the steps without one nothing.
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
        events.Schedule(*this, attention ? clock : target);
    }
    void Disarm() {
        armed = false;
        events.Schedule(*this, attention ? clock : clock + CEventScheduler::kIdle);
    }

    // Someone watching the machine (a watchpoint's hit) wants the loop to
    // look after this step: the step ends as one that is not plain, and the
    // loop asks its hooks (Attention) before anything else. Due until taken.
    void RequestAttention() {
        attention = true;
        events.Schedule(*this, clock);
    }
    // Whether attention was asked for since the last call; then the event
    // is due as the window has it again.
    [[gnu::noinline]] bool TakeAttention() {
        if (!attention) return false;
        attention = false;
        events.Schedule(*this, armed ? target : clock + CEventScheduler::kIdle);
        return true;
    }

    void Sync() override {
        if (attention) {
            events.Schedule(*this, clock);
            return;
        }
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
    bool attention = false;
};
