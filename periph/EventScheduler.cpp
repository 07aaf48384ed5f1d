#include "periph/EventScheduler.h"

#include <cstdlib>

void CEventScheduler::Attach(CScheduledDevice& device) {
    if (count == kMaxDevices) std::abort();  // a fixed set of on-chip devices
    device.eventSlot = uint8_t(count);
    devices[count] = &device;
    due[count] = clock;
    nextSlot = count++;
    next = clock;
}

// The device with the nearest event, the first of those that share it: no
// event is more than kIdle ahead. With no device at all, nothing is due for
// kIdle cycles.
void CEventScheduler::FindNext() {
    const uint32_t now = clock;
    int32_t nearest = int32_t(kIdle);
    unsigned slot = 0;
    for (unsigned i = 0; i < count; ++i) {
        const int32_t d = int32_t(due[i] - now);
        if (d < nearest) {
            nearest = d;
            slot = i;
        }
    }
    next = uint32_t(now + uint32_t(nearest));
    nextSlot = slot;
}

void CEventScheduler::SyncDue() {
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
    int32_t nearest = int32_t(kIdle);
    unsigned slot = 0;
    for (unsigned i = 0; i < count; ++i) {
        if (int32_t(now - due[i]) >= 0) {
            syncingSlot = i;
            devices[i]->Sync();
        }
        const int32_t d = int32_t(due[i] - now);
        if (d < nearest) {
            nearest = d;
            slot = i;
        }
    }
    syncing = 0;
    if (othersMoved) return FindNext();
    next = uint32_t(now + uint32_t(nearest));
    nextSlot = slot;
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
