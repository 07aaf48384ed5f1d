// SPDX-License-Identifier: GPL-3.0-or-later
// The scheduler keeps its earliest event as the devices schedule. Random
// schedules, syncs, skips and clock resets, checked against a plain scan of
// every device's event after each operation.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "periph/EClockTotal.h"
#include "periph/EventScheduler.h"

namespace {

struct Device : CScheduledDevice {
    Device(CEventScheduler& events_, uint32_t& clock_, std::mt19937& rng_)
        : events(events_), clock(clock_), rng(rng_) {
        events.Attach(*this);
        due = clock;
    }
    // A later event, or now and then one that is due at once.
    uint32_t Later() {
        const unsigned r = rng() % 100;
        if (r < 5) return clock;
        if (r < 15) return clock + CEventScheduler::kIdle;
        return clock + 1 + rng() % 3000;
    }
    // `n` cycles after the event it has, no further than kIdle ahead.
    uint32_t After(uint32_t n) const {
        const int32_t ahead = int32_t(due - clock);
        return ahead > int32_t(CEventScheduler::kIdle - n) ? due : due + n;
    }
    void Set(uint32_t cycle) {
        due = cycle;
        events.Schedule(*this, cycle);
    }
    // Now and then a sync moves another device's event too (a pin change
    // that reaches a second peripheral).
    void Sync() override {
        ++syncs;
        if (peers && rng() % 8 == 0) {
            Device& other = *(*peers)[rng() % peers->size()];
            other.Set(other.Later());
        }
        Set(Later());
    }
    void Skip(uint32_t n) override { Set(After(n)); }
    void ClockReset() override { Set(Later()); }

    CEventScheduler& events;
    uint32_t& clock;
    std::mt19937& rng;
    uint32_t due = 0;
    unsigned syncs = 0;
    const std::vector<Device*>* peers = nullptr;
};

// The nearest event of all, as the scheduler's own scan defines it.
uint32_t PlainNext(const std::vector<Device*>& devices, uint32_t now) {
    int32_t nearest = int32_t(CEventScheduler::kIdle);
    for (const Device* d : devices)
        if (int32_t(d->due - now) < nearest) nearest = int32_t(d->due - now);
    return now + uint32_t(nearest);
}

TEST(EventScheduler, KeepsTheEarliestEventAsAPlainScanFindsIt) {
    std::mt19937 rng(16);
    for (int round = 0; round < 40; ++round) {
        uint32_t clock = round == 1 ? 0xFFFFF000u : rng();  // one round across the wrap
        CEventScheduler events(clock);
        std::vector<Device> storage;
        storage.reserve(9);
        std::vector<Device*> devices;
        const unsigned n = 1 + rng() % 9;
        for (unsigned i = 0; i < n; ++i) {
            storage.emplace_back(events, clock, rng);
            devices.push_back(&storage.back());
        }
        for (Device* d : devices)
            d->peers = &devices;
        for (int op = 0; op < 4000; ++op) {
            const unsigned r = rng() % 100;
            Device& d = *devices[rng() % n];
            if (r < 40) {
                d.Set(d.Later());  // later, or due at once
            } else if (r < 55) {
                d.Set(clock - rng() % 50);  // already past
            } else if (r < 65) {
                d.Set(d.After(rng() % 40));  // the same event a little later
            } else if (r < 90) {
                clock += 1 + rng() % 400;
                if (events.Due(clock)) events.SyncDue();
                // What the processor relies on: nothing left due but what
                // a device scheduled for now.
                for (const Device* e : devices)
                    if (int32_t(clock - e->due) > 0) FAIL() << "left behind at op " << op;
            } else if (r < 94) {
                events.SyncAll();
            } else if (r < 97) {
                events.Skip(1 + rng() % 20);
            } else {
                clock = 0;
                events.ClockReset();
            }
            ASSERT_EQ(events.Next(), PlainNext(devices, clock))
                << "round " << round << " op " << op;
            ASSERT_EQ(events.Due(clock), int32_t(clock - PlainNext(devices, clock)) >= 0);
        }
        for (const Device* d : devices)
            EXPECT_GT(d->syncs, 0u);
    }
}

// A device whose Sync schedules another device (a pin change that reaches a
// second peripheral): the event it sets is not lost.
TEST(EventScheduler, AnEventScheduledWhileSyncingIsKept) {
    uint32_t clock = 100;
    CEventScheduler events(clock);
    std::mt19937 rng(1);
    Device a(events, clock, rng), b(events, clock, rng);
    struct Chain : CScheduledDevice {
        CEventScheduler& events;
        Device& other;
        uint32_t& clock;
        Chain(CEventScheduler& e, Device& o, uint32_t& c) : events(e), other(o), clock(c) {
            events.Attach(*this);
        }
        void Sync() override {
            other.Set(clock + 7);
            events.Schedule(*this, clock + CEventScheduler::kIdle);
        }
        void Skip(uint32_t) override {}
        void ClockReset() override {}
    } chain(events, a, clock);
    a.Set(clock + 500);
    b.Set(clock + 400);
    events.SyncDue();  // only the chain is due
    EXPECT_EQ(events.Next(), clock + 7);
    EXPECT_FALSE(events.Due(clock + 6));
    EXPECT_TRUE(events.Due(clock + 7));
}

}  // namespace

// The usual pattern of a run: one device (the timer) is due again and again
// while the others wait far ahead. Only the due device is synced, and the
// earliest stays exact as the second earliest moves later or earlier under
// it.
TEST(EventScheduler, SyncsOnlyTheDueDeviceWhileTheOthersWait) {
    uint32_t clock = 0xFFFFFF00u;  // across the wrap
    CEventScheduler events(clock);
    std::mt19937 rng(4);
    std::vector<Device> storage;
    storage.reserve(4);
    std::vector<Device*> devices;
    for (int i = 0; i < 4; ++i) {
        storage.emplace_back(events, clock, rng);
        devices.push_back(&storage.back());
    }
    events.SyncAll();
    Device& timer = *devices[2];
    for (int op = 0; op < 3000; ++op) {
        timer.Set(clock + 1 + rng() % 100);
        // Now and then a waiting device moves: far ahead, just after the
        // timer's next event, before it, or as far as it can.
        if (op % 7 == 0) {
            Device& other = *devices[(op / 7) % 4 == 2 ? 0 : (op / 7) % 4];
            const int32_t ahead = int32_t(timer.due - clock);
            const uint32_t r = uint32_t(rng());
            const uint32_t cycles[4] = {
                clock + 5000 + r % 5000, clock + uint32_t(ahead) + 1 + r % 20,
                clock + 1 + r % uint32_t(ahead), clock + CEventScheduler::kIdle};
            other.Set(cycles[rng() % 4]);
        }
        ASSERT_EQ(events.Next(), PlainNext(devices, clock)) << "op " << op;
        clock = events.Next();
        std::vector<unsigned> expected;
        for (const Device* d : devices)
            expected.push_back(d->syncs + (int32_t(clock - d->due) >= 0 ? 1 : 0));
        events.SyncDue();
        for (unsigned i = 0; i < devices.size(); ++i)
            ASSERT_EQ(devices[i]->syncs, expected[i]) << "device " << i << " op " << op;
        ASSERT_EQ(events.Next(), PlainNext(devices, clock)) << "op " << op;
    }
    EXPECT_GT(timer.syncs, 2000u);
}

// A device whose sync reaches the scheduler again, as a pin observer's
// register access syncs whatever is due: another device made due at once and
// synced from inside the first one's sync. The earliest event stays what a
// plain scan finds, and nothing is left behind.
TEST(EventScheduler, ASyncThatSyncsAgainKeepsTheEarliestExact) {
    std::mt19937 rng(77);
    for (int round = 0; round < 20; ++round) {
        uint32_t clock = rng();
        CEventScheduler events(clock);
        struct Reentering : Device {
            using Device::Device;
            void Sync() override {
                ++syncs;
                if (!inside && rng() % 3 == 0) {
                    Device& other = *(*peers)[rng() % peers->size()];
                    other.Set(clock - rng() % 3);
                    inside = true;
                    events.SyncDue();
                    inside = false;
                }
                Set(Later());
            }
            bool inside = false;
        };
        std::vector<Reentering> storage;
        storage.reserve(6);
        std::vector<Device*> devices;
        const unsigned n = 2 + rng() % 5;
        for (unsigned i = 0; i < n; ++i) {
            storage.emplace_back(events, clock, rng);
            devices.push_back(&storage.back());
        }
        for (Device* d : devices)
            d->peers = &devices;
        for (int op = 0; op < 2000; ++op) {
            if (rng() % 4 == 0) {
                Device& d = *devices[rng() % n];
                d.Set(d.Later());
            } else {
                clock += 1 + rng() % 300;
                if (events.Due(clock)) events.SyncDue();
                for (const Device* e : devices)
                    if (int32_t(clock - e->due) > 0) FAIL() << "left behind at op " << op;
            }
            ASSERT_EQ(events.Next(), PlainNext(devices, clock))
                << "round " << round << " op " << op;
        }
    }
}

// The E-clock total counts on through wraps of the 32-bit clock and through
// resets, in jumps as long as a step's or far longer, and reads exactly also
// while a catch-up has set the clock back a few cycles.
TEST(EClockTotal, CountsThroughWrapsResetsAndCatchUps) {
    uint32_t clock = 7;
    CEventScheduler events(clock);
    CEClockTotal total(events, clock);
    uint64_t expected = 0;
    std::mt19937 rng(11);
    for (int jump = 0; jump < 40000; ++jump) {
        const uint32_t n = jump % 500 == 499 ? 0 : 1 + rng() % 1000000;
        clock += n;
        expected += n;
        events.SyncIfDue();
        if (jump % 500 == 499) {  // a reset: synced, the clock back to 0
            events.SyncAll();
            clock = 0;
            events.ClockReset();
        }
        ASSERT_EQ(total.Now(), expected) << jump;
        if (jump % 7 == 0) {
            clock -= 30;  // a catch-up stepping an earlier cycle
            ASSERT_EQ(total.Now(), expected - 30) << jump;
            clock += 30;
        }
    }
    EXPECT_GT(expected, uint64_t(3) << 32);  // more than three wraps
}
