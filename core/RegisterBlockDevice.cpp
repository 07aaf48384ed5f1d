#include "core/RegisterBlockDevice.h"

#include "periph/EventScheduler.h"
#include "periph/InterruptRequests.h"
#include "periph/TimerUnitStep.h"

CRegisterBlockDevice::CRegisterBlockDevice(uint16_t start_, CIoRegisters& registers_,
                                           CTimerUnit& timer_, CEventScheduler& events_,
                                           CInterruptRequests& interrupts_)
    : CMemoryDevice(start_, 63),
      registers(registers_),
      timer(timer_),
      events(events_),
      interrupts(interrupts_) {}

namespace {

// The accesses that neither see nor move the timer's counter and prescaler:
// reads of OC1M, OC1D, TOC1-TOC5, TCTL1, TCTL2, TMSK1, TFLG1 and TFLG2;
// writes of OC1D, TCTL2, TMSK1, TFLG1 and TFLG2. Between its events the
// timer only counts, so they need it synced only when an event is due.
constexpr uint64_t kCountFreeReads =
    0x3ull << 0x0C | 0x3FFull << 0x16 | 0xFull << 0x20 | 1ull << 0x25;
constexpr uint64_t kCountFreeWrites =
    1ull << 0x0D | 1ull << 0x21 | 1ull << 0x22 | 1ull << 0x23 | 1ull << 0x25;

}  // namespace

void CRegisterBlockDevice::SyncPeripherals(bool countFree) {
    if (countFree)
        timer.SyncEvents();
    else
        timer.Sync();
    events.SyncIfDue();
    interrupts.Changed();
}

uint8_t CRegisterBlockDevice::Read(uint16_t address) {
    const unsigned offset = uint16_t(address - start) & 63;
    SyncPeripherals(kCountFreeReads >> offset & 1);
    return registers.At(offset).Read();
}

void CRegisterBlockDevice::Write(uint16_t address, uint8_t value) {
    const unsigned offset = uint16_t(address - start) & 63;
    SyncPeripherals(kCountFreeWrites >> offset & 1);
    registers.At(offset).Write(value);
    timer.RegisterWritten(offset);
}
