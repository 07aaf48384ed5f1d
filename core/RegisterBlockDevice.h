// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/MemoryDevice.h"
#include "periph/EventScheduler.h"
#include "periph/TimerUnitStep.h"

class CInterruptRequests;
class CIoRegisters;

// The 64-byte on-chip register block: each offset leads to a register object
// of CIoRegisters. Every access first brings the peripherals up to the
// current cycle: the timer fully, since its counter moves between its events
// and its registers are plain bytes (but only when an event is due for the
// accesses that neither see nor move the counter), and every other
// peripheral whose event is due (a peripheral whose registers show state that moves between events
// syncs itself in their Read hook). An access may change what the
// peripherals request, so it tells the interrupt requests.
class CRegisterBlockDevice : public CMemoryDevice {
public:
    CRegisterBlockDevice(uint16_t start, CIoRegisters& registers, CTimerUnit& timer,
                         CEventScheduler& events, CInterruptRequests& interrupts);
    uint8_t Read(uint16_t address) override;
    void Write(uint16_t address, uint8_t value) override;
    // The register's own view (CIoRegister::View): nothing is synced.
    uint8_t View(uint16_t address) const override;

    // Whether both bytes of the word at `address` are bytes of the timer's
    // 16-bit registers, TCNT to TOC5: no access to them moves a device of the
    // memory map.
    bool HoldsTimerWord(uint16_t address) const {
        return unsigned(uint16_t(address - start) - 0x0E) < 0x1F - 0x0E;
    }
    // The two bus cycles of a word access to such a word, high byte first:
    // each adds one to `clock` (the processor's cycleCount) and is then the
    // access Read or Write makes, in one call.
    //
    // A compare's word, whole (its high byte at an even offset), with no
    // event due in either of the two cycles: neither byte syncs anything or
    // changes a request, so the timer takes the word in one go.
    uint16_t ReadWord(uint16_t address, uint32_t& clock) {
        const unsigned offset = uint16_t(address - start) & 63;
        if (IsCompareHigh(offset) && !events.Due(clock + 2)) [[likely]] {
            clock += 2;
            return timer.CompareWord(offset);
        }
        return ReadBytes(offset, clock);
    }
    void WriteWord(uint16_t address, uint16_t value, uint32_t& clock) {
        const unsigned offset = uint16_t(address - start) & 63;
        if (IsCompareHigh(offset) && !events.Due(clock + 2)) [[likely]] {
            clock += 2;
            return timer.WriteCompareWord(offset, value);
        }
        WriteBytes(offset, value, clock);
    }

private:
    // The high bytes of TOC1-TOC5.
    static bool IsCompareHigh(unsigned offset) { return 0x155ull << 0x16 >> offset & 1; }
    // The word's two bytes one by one, from `offset` on.
    uint16_t ReadBytes(unsigned offset, uint32_t& clock);
    void WriteBytes(unsigned offset, uint16_t value, uint32_t& clock);
    // Before a read or write of the register at `offset`: what it needs
    // synced, and whether the processor must ask for interrupts again.
    inline void SyncPeripherals(unsigned offset, bool write);
    inline uint8_t ReadAt(unsigned offset);
    inline void WriteAt(unsigned offset, uint8_t value, bool movesEvent);
    // Write's other registers, apart, so that its common path needs no frame.
    [[gnu::noinline]] void WriteMovingEvent(unsigned offset, uint8_t value);

    CIoRegisters& registers;
    CTimerUnit& timer;
    CEventScheduler& events;
    CInterruptRequests& interrupts;
};
