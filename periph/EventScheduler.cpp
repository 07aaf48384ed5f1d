// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/EventScheduler.h"

#include <cstdlib>

void CEventScheduler::Attach(CScheduledDevice& device) {
    if (count == kMaxDevices) std::abort();  // a fixed set of on-chip devices
    device.eventSlot = uint8_t(count);
    devices[count] = &device;
    due[count] = clock;
    nextSlot = count++;
    next = clock;
    second = clock;
}

namespace {

// The nearest and the second nearest event as cycles ahead of now, and the
// slot of the nearest, the first of those that share it.
struct CNearest {
    int32_t first = int32_t(CEventScheduler::kIdle);
    int32_t second = int32_t(CEventScheduler::kIdle);
    unsigned slot = 0;
    void Add(int32_t d, unsigned i) {
        if (d < first) {
            second = first;
            first = d;
            slot = i;
        } else if (d < second) {
            second = d;
        }
    }
};

}  // namespace

// The device with the nearest event, the first of those that share it: no
// event is more than kIdle ahead. With no device at all, nothing is due for
// kIdle cycles.
void CEventScheduler::FindNext() {
    const uint32_t now = clock;
    CNearest nearest;
    for (unsigned i = 0; i < count; ++i)
        nearest.Add(int32_t(due[i] - now), i);
    next = uint32_t(now + uint32_t(nearest.first));
    nextSlot = nearest.slot;
    second = uint32_t(now + uint32_t(nearest.second));
}

void CEventScheduler::SyncDue() {
    const uint32_t now = clock;
    if (!syncing && int32_t(second - now) > 0) [[likely]] {
        // At most the earliest device is due. Its sync schedules it as any
        // other call would, and so keeps the earliest exact: it lies in the
        // past until the device's new event replaces it.
        const unsigned slot = nextSlot;
        if (int32_t(now - due[slot]) < 0) return;
        return devices[slot]->Sync();
    }
    SyncSeveral();
}

void CEventScheduler::SyncSeveral() {
    const uint32_t now = clock;
    if (syncing) {
        // Inside another sync, which looks at the end.
        for (unsigned i = 0; i < count; ++i)
            if (int32_t(now - due[i]) >= 0) devices[i]->Sync();
        othersMoved = true;
        return;
    }
    syncing = 1;
    othersMoved = false;
    CNearest nearest;
    for (unsigned i = 0; i < count; ++i) {
        if (int32_t(now - due[i]) >= 0) {
            syncingSlot = i;
            devices[i]->Sync();
        }
        nearest.Add(int32_t(due[i] - now), i);
    }
    syncing = 0;
    if (othersMoved) return FindNext();
    next = uint32_t(now + uint32_t(nearest.first));
    nextSlot = nearest.slot;
    second = uint32_t(now + uint32_t(nearest.second));
}

void CEventScheduler::SyncAll() {
    ++syncing;
    for (unsigned i = 0; i < count; ++i)
        devices[i]->Sync();
    if (--syncing == 0) FindNext();
}

void CEventScheduler::Skip(uint32_t n) {
    ++syncing;
    for (unsigned i = 0; i < count; ++i)
        devices[i]->Skip(n);
    if (--syncing == 0) FindNext();
}

// The clock went back to 0: the events recorded before compare with it no
// more, until every device has scheduled anew.
void CEventScheduler::ClockReset() {
    ++syncing;
    for (unsigned i = 0; i < count; ++i)
        devices[i]->ClockReset();
    if (--syncing == 0) FindNext();
}
