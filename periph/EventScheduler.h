// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

// A peripheral that does more than count only at cycles it can tell in
// advance (a compare match, a real-time interrupt period, a serial bit time,
// the end of a conversion). Between those events it only counts, and nothing
// of it that a program, a pin or an interrupt could see changes: so it can be
// left behind the clock and caught up when it is next observed, in one go.
class CScheduledDevice {
public:
    virtual ~CScheduledDevice() = default;
    // Steps every cycle the device has not seen yet, in order, up to the
    // clock (CHc11Cpu::cycleCount), then tells the scheduler its next event.
    virtual void Sync() = 0;
    // The last n counted cycles passed while STOP held every clock: the device
    // must not see them. Everything before them has been synced.
    virtual void Skip(uint32_t n) = 0;
    // A processor reset: the clock was set back to 0, after the register
    // reset (CIoRegisters::Reset) and with the device synced just before. The
    // place for a device to reset its own state and schedule anew.
    virtual void ClockReset() = 0;

private:
    friend class CEventScheduler;
    uint8_t eventSlot = 0;  // its place in the scheduler it attached to
};

// The next event of each scheduled device: the processor syncs a device when
// its event is due, at the end of every step and before every interrupt
// decision, and never otherwise on its own.
//
// The earliest event of all is kept as the devices schedule: a device that
// moves its event earlier than it can only become the earliest, and only the
// device holding the earliest moving it later makes the scheduler look at all
// of them again. A sync of the one due device schedules it like any other
// call; while it syncs several devices, skips or resets them, it only records
// their events and looks once at the end.
class CEventScheduler {
public:
    explicit CEventScheduler(const uint32_t& clock_) : clock(clock_) {}
    CEventScheduler(const CEventScheduler&) = delete;
    CEventScheduler& operator=(const CEventScheduler&) = delete;

    // Adds a device, due at once. A device attaches itself when it is made.
    void Attach(CScheduledDevice& device);
    // The first cycle at which `device` does more than count; the current
    // cycle or an earlier one: due at once. At most 2^31 - 1 cycles ahead; a
    // device with nothing to do schedules itself kIdle ahead and is then
    // merely synced once in a while.
    void Schedule(const CScheduledDevice& device, uint32_t cycle) {
        const unsigned slot = device.eventSlot;
        due[slot] = cycle;
        if (syncing) {
            othersMoved |= slot != syncingSlot;
            return;
        }
        const uint32_t now = clock;
        const int32_t ahead = int32_t(cycle - now);
        if (slot == nextSlot) {
            // The earliest device: its new event stays the earliest while it
            // comes before every other's.
            if (ahead < int32_t(second - now)) {
                next = cycle;
            } else {
                FindNext();
            }
        } else if (ahead < int32_t(next - now)) {
            // The earliest before it is now the earliest of the others.
            second = next;
            next = cycle;
            nextSlot = slot;
        } else if (ahead < int32_t(second - now)) {
            second = cycle;
        }
    }
    static constexpr uint32_t kIdle = 0x7FFFFFFF;

    // Whether some device's event is at `now` or before it.
    bool Due(uint32_t now) const { return int32_t(now - next) >= 0; }
    // The earliest event of all devices.
    uint32_t Next() const { return next; }
    // Syncs the devices whose event is due.
    void SyncDue();
    // Whether it synced.
    bool SyncIfDue() {
        if (Due(clock)) [[unlikely]] {
            SyncDue();
            return true;
        }
        return false;
    }
    // Syncs every device: for the step-every-cycle mode and a reset.
    void SyncAll();
    void Skip(uint32_t n);
    void ClockReset();

private:
    void FindNext();
    // SyncDue inside another sync, or with more than one device due.
    [[gnu::noinline]] void SyncSeveral();

    static constexpr unsigned kMaxDevices = 16;
    std::array<uint32_t, kMaxDevices> due{};
    std::array<CScheduledDevice*, kMaxDevices> devices{};
    unsigned count = 0;
    uint32_t next = 0;      // the earliest due cycle of all
    unsigned nextSlot = 0;  // the device it belongs to
    // No device but nextSlot's is due before this cycle: the earliest event
    // of the others, or an earlier cycle once the device holding that one
    // moved it later. While it lies ahead, a sync of the earliest device
    // looks at no other.
    uint32_t second = 0;
    // Inside SyncSeveral, SyncAll, Skip or ClockReset: Schedule only records,
    // the end looks. SyncSeveral finds the earliest as it goes, unless a
    // device it syncs moves another one's event (othersMoved).
    unsigned syncing = 0;
    unsigned syncingSlot = 0;
    bool othersMoved = false;
    const uint32_t& clock;
};
