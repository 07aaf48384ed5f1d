// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RegisterBlockDevice.h"

#include "periph/Chips.h"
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

// The dispatch's masks, from the hooks of the description's timer rows,
// which every variant shares (CHc11Cpu checks a description against them).
//
// The accesses that neither see nor move the timer's counter and prescaler:
// reads of OC1M, OC1D, TOC1-TOC5, TCTL1, TCTL2, TMSK1, TFLG1 and TFLG2;
// writes of OC1D, TOC1-TOC5, TCTL2, TMSK1, TFLG1 and TFLG2. Between its
// events the timer only counts, so they need it synced only when an event is
// due (a compare's new value finds its event from the lagging timer:
// CTimerUnit::EventMoved).
constexpr uint64_t kCountFreeReads = Chips::kStandard.OffsetsWith(RegisterHook::kCountFreeRead);
constexpr uint64_t kCountFreeWrites = Chips::kStandard.OffsetsWith(RegisterHook::kCountFreeWrite);
// Of the count-free writes those that can change no interrupt request:
// OC1D, TOC1-TOC5 and TCTL2 hold no flag or enable bit.
constexpr uint64_t kRequestFreeWrites =
    Chips::kStandard.OffsetsWith(RegisterHook::kRequestFreeWrite);
// The count-free writes that move no event of the timer: OC1D, TCTL2,
// TMSK1, TFLG1 and TFLG2 (the handlers' flag clears among them).
constexpr uint64_t kEventFreeWrites =
    kCountFreeWrites & ~Chips::kStandard.OffsetsWith(RegisterHook::kMovesTimerEvent);
// The writes that can only clear flags, TFLG1 and TFLG2: they end requests,
// never begin one.
constexpr uint64_t kFlagClears = Chips::kStandard.OffsetsWith(RegisterHook::kFlagClearWrite);
static_assert(kCountFreeReads ==
              (0x3ull << 0x0C | 0x3FFull << 0x16 | 0xFull << 0x20 | 1ull << 0x25));
static_assert(kEventFreeWrites ==
              (1ull << 0x0D | 1ull << 0x21 | 1ull << 0x22 | 1ull << 0x23 | 1ull << 0x25));

}  // namespace

// The scheduler holds the timer's event too: an access that neither sees nor
// moves the counter needs the timer synced only when the scheduler says so.
// A request can change only with a sync that steps an event, or with the
// access itself: an access that is count-free and leaves every request as it
// was (the count-free reads, the request-free writes) keeps the processor's
// answer when nothing was due. So does a write that only clears flags while
// that answer is that no interrupt can be taken now (none stands, or CCR
// masks them): it ends a request at most, as in the handler that clears the
// flag of the interrupt it serves.
inline void CRegisterBlockDevice::SyncPeripherals(unsigned offset, bool write) {
    if (!((write ? kCountFreeWrites : kCountFreeReads) >> offset & 1)) {
        timer.Sync();
        events.SyncIfDue();
        interrupts.Changed();
        return;
    }
    if (events.SyncIfDue()) return interrupts.Changed();
    if (!write || (kRequestFreeWrites >> offset & 1)) return;
    if ((kFlagClears >> offset & 1) && interrupts.Calm()) return;
    interrupts.Changed();
}

inline uint8_t CRegisterBlockDevice::ReadAt(unsigned offset) {
    SyncPeripherals(offset, false);
    return registers.At(offset).Read();
}

inline void CRegisterBlockDevice::WriteAt(unsigned offset, uint8_t value, bool movesEvent) {
    SyncPeripherals(offset, true);
    registers.At(offset).Write(value);
    if (movesEvent) timer.RegisterWritten(offset);
}

uint8_t CRegisterBlockDevice::Read(uint16_t address) {
    return ReadAt(uint16_t(address - start) & 63);
}

uint8_t CRegisterBlockDevice::View(uint16_t address) const {
    const CIoRegisters& block = registers;
    return block.At(uint16_t(address - start) & 63).View();
}

void CRegisterBlockDevice::Write(uint16_t address, uint8_t value) {
    const unsigned offset = uint16_t(address - start) & 63;
    if (kEventFreeWrites >> offset & 1) {
        // The register's own Write comes last, with nothing left to do after.
        SyncPeripherals(offset, true);
        return registers.At(offset).Write(value);
    }
    WriteMovingEvent(offset, value);
}

void CRegisterBlockDevice::WriteMovingEvent(unsigned offset, uint8_t value) {
    WriteAt(offset, value, true);
}

uint16_t CRegisterBlockDevice::ReadBytes(unsigned offset, uint32_t& clock) {
    ++clock;
    const uint8_t high = ReadAt(offset);
    ++clock;
    return uint16_t(high << 8 | ReadAt((offset + 1) & 63));
}

// A word written to an output compare reaches the timer's event search once,
// whole: the compare cannot match in the cycle between its two bytes
// (CCompareHigh), so its half-written value never needs an event.
void CRegisterBlockDevice::WriteBytes(unsigned offset, uint16_t value, uint32_t& clock) {
    ++clock;
    WriteAt(offset, uint8_t(value >> 8), !IsCompareHigh(offset));
    ++clock;
    WriteAt((offset + 1) & 63, uint8_t(value), true);
}
