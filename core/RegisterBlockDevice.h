#pragma once

#include "core/MemoryDevice.h"

class CEventScheduler;
class CInterruptRequests;
class CIoRegisters;
class CTimerUnit;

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

    // Whether both bytes of the word at `address` are bytes of the timer's
    // 16-bit registers, TCNT to TOC5: no access to them moves a device of the
    // memory map.
    bool HoldsTimerWord(uint16_t address) const {
        return unsigned(uint16_t(address - start) - 0x0E) < 0x1F - 0x0E;
    }
    // The two bus cycles of a word access to such a word, high byte first:
    // each adds one to `clock` (the processor's cycleCount) and is then the
    // access Read or Write makes, in one call.
    uint16_t ReadWord(uint16_t address, uint32_t& clock);
    void WriteWord(uint16_t address, uint16_t value, uint32_t& clock);

private:
    // countFree: the access neither sees nor moves the timer's counter.
    inline void SyncPeripherals(bool countFree, bool requestFree);
    inline uint8_t ReadAt(unsigned offset);
    inline void WriteAt(unsigned offset, uint8_t value, bool movesEvent);

    CIoRegisters& registers;
    CTimerUnit& timer;
    CEventScheduler& events;
    CInterruptRequests& interrupts;
};
