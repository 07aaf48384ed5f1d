// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "periph/Chips.h"
#include "periph/EventScheduler.h"
#include "periph/InterruptRequests.h"
#include "periph/PeripheralContext.h"
#include "periph/TimerRegisters.h"

class CIoRegisters;
class CRegisterProtection;

// The timer system, stepped once per E-clock bus cycle: the prescaled
// free-running counter, the real-time interrupt, gated pulse accumulation and
// the five output compares.
//
// A bus cycle only counts; the timer steps the cycles it has not seen yet,
// one Step per cycle and in order, whenever something could observe it: an
// access to the register block, an interrupt decision, a pin driven from
// outside, the end of a processor step at which its next event is due. While
// it catches up, cycleCount reads as the cycle being stepped (see
// CHc11Cpu::cycleCount), so pin observers see each output compare action at
// its own cycle.
class CTimerUnit final : public CScheduledDevice {
public:
    static constexpr UnitKind kUnitKind = UnitKind::Timer;
    explicit CTimerUnit(const CPeripheralContext& context);
    // One E-clock cycle. Defined in TimerUnitStep.h, which the callers of
    // Step and Sync include so that they inline.
    inline void Step();
    // Steps every cycle up to cycleCount.
    inline void Sync() override;
    void Skip(uint32_t n) override;
    void ClockReset() override;
    // The InterruptBit of every source of the timer that requests now: the
    // flags of TFLG1 and TFLG2 with their enable bits in TMSK1 and TMSK2,
    // which the interrupt requests read themselves (AttachFlags).
    uint32_t InterruptRequests() const;

    // After a write of the register at `offset` of the block: TCNT, TOC1-TOC5,
    // TMSK2 (prescaler) and PACTL (gated accumulation) decide when the timer
    // next does more than count, so it looks for that cycle again.
    void RegisterWritten(unsigned offset) {
        constexpr uint64_t kMovesEvent =
            Chips::kStandard.OffsetsWith(RegisterHook::kMovesTimerEvent);
        if (kMovesEvent >> (offset & 63) & 1) EventMoved(offset);
    }

    // A word access to the compare whose high byte is at `offset` of the
    // block (0x16, 0x18, .. 0x1E), in two cycles of which none has an event
    // due, cycleCount being the second: what the bytes' register objects do,
    // in one go. The write keeps the compare from matching in the second
    // cycle (InhibitCompare) and finds the timer's next event once.
    inline uint16_t CompareWord(unsigned offset) const;
    inline void WriteCompareWord(unsigned offset, uint16_t value);

    // Puts the timer's own register objects into the block, once it is built:
    // TCNT and TIC1-TIC3 read coherently (CCoherentHigh), TCNT written only in
    // the special modes, and the high bytes of TOC1-TOC5 (CCompareHigh); and
    // gives the interrupt requests its flag registers.
    // The request tables come from the timer's sources in the chip's chain.
    void InstallRegisters(const CRegisterProtection& protection,
                          std::span<const SInterruptSourceInfo> chain);
    // The compares whose TFLG1 bits are in `flags` do not match in the
    // cycle after this one: their high byte was just written.
    void InhibitCompare(uint8_t flags) {
        inhibitFlags = flags;
        inhibitCycle = cycleCount;
    }

    // A CPU write of the byte to CFORC: the pin actions of a match, no flags.
    void ForcedCompare(uint8_t force);
    // Input capture on PA0..PA2 before the pin takes its new level.
    void InputCapture(int pin, uint8_t oldLevel, uint8_t newLevel);
    // Pulse accumulator event counting after PA7 was driven from outside.
    void PulseEvent(uint8_t oldLevel);

    // From now until the next reset every cycle is stepped one by one, with
    // no event distance trusted: the reference that the lazy way is tested
    // against (CHc11Cpu::timerEveryCycle).
    void StepEveryCycle() {
        exact = true;
        eventCompare = kNoCompare;
        if (eventDistance > 1) {
            eventDistance = 1;
            events.Schedule(*this, syncedCycle + 1);
        }
    }

    // TCNT as a program's read would find it now, the timer left as it is:
    // what a view shows (CIoRegister::View).
    uint16_t CounterNow() const;

    uint16_t prescaleCount = 0;
    uint16_t rtiCount = 0;
    // The cycleCount the timer has stepped up to.
    uint32_t syncedCycle = 0;

private:
    // The next event may have moved: look for it again at the next sync.
    void Reschedule();
    // After the write of `offset`, with the timer synced (or, for a
    // compare, at most only counting behind): the next event again, at once.
    // A new compare value can only bring it nearer.
    void EventMoved(unsigned offset);
    // The same after compare `index` (0 for TOC1 .. 4 for TOC5) took `value`.
    void CompareMoved(unsigned index, uint16_t value);
    // Cycles from syncedCycle to the cycle in which TCNT moves onto `value`.
    inline uint32_t CompareDistance(uint16_t value) const;
    // The rare parts of Step, out of line so that the common cycle stays a
    // handful of instructions: the real-time interrupt and gated accumulation
    // (every 64 cycles), and the actions of the compares that matched `t`.
    void Every64Cycles(uint16_t count);
    void CompareMatched(uint16_t t);
    // The pin actions of the compares in `match`, apart from CompareMatched,
    // which so needs no frame when no pin acts.
    [[gnu::noinline]] void CompareActions(uint8_t match);
    // Sync with an event due: n cycles behind, at least eventDistance.
    void CatchUp(uint32_t n);
    // Its general case: any number of events, the distance perhaps unknown,
    // and every event cycle stepped (Step).
    [[gnu::noinline]] void CatchUpEach(uint32_t n);
    // Its one quiet event, found by looking at the compares; p, t and shift
    // as for TakeEvent.
    [[gnu::noinline]] void CatchUpScanning(uint32_t n, uint32_t p, uint16_t t, unsigned shift);
    // The flags of that event and the cycles after it, p and t being the
    // prescaler's count and the counter after the event's cycle, `match` the
    // compares at t and `next` the distance from there to the next event.
    [[gnu::always_inline]] inline void TakeEvent(uint32_t n, uint32_t p, uint16_t t, unsigned shift,
                                                 uint8_t match, uint32_t next);
    static constexpr uint32_t kMaxBehind = 0x80000000u;
    inline void BulkAdvance(uint32_t n);
    // Cycles from syncedCycle to the first one that does more than count: a
    // compare match, the overflow, a real-time interrupt period, and, while
    // gated accumulation is on, every 64th cycle.
    uint32_t NextEventDistance() const;
    // The compares seen from the counter at t: the increments, less one,
    // until it next reaches one of them or 0x0000, and those at t (their
    // TFLG1 bits).
    struct CCompareScan {
        uint16_t more;
        unsigned match;
    };
    inline CCompareScan ScanCompares(uint16_t t) const;
    // The distance from the prescaler's count p (which may run past 16
    // bits), `more` increments after the next one, with the prescaler's
    // period 2^shift.
    inline uint32_t EventDistance(uint32_t p, uint16_t more, unsigned shift) const;

    // Cycles after syncedCycle before the next such event; 0: unknown. The
    // scheduler holds the same event as syncedCycle + eventDistance, always:
    // while it is not due, the timer only counts.
    uint32_t eventDistance = 0;
    bool exact = false;
    // What the next event is, when a compare's write made it the compare's
    // match (CompareMoved) and nothing but further compare writes has moved
    // it since (cycles that only count, and those STOP held, leave it as it
    // is): that compare's match alone, and no further event in the
    // afterEvent - 1 cycles after its cycle. The usual periodic interrupt,
    // whose handler adds its period to the compare that matched, so finds
    // its next event without the compares being looked at again.
    static constexpr uint8_t kNoCompare = 0xFF;
    uint8_t eventCompare = kNoCompare;  // the compare's index, or kNoCompare
    uint32_t afterEvent = 0;

    // The compares kept from matching in the step of cycle inhibitCycle.
    uint8_t inhibitFlags = 0;
    uint32_t inhibitCycle = 0;
    void MakeRequestTables(std::span<const SInterruptSourceInfo> chain);
    static constexpr uint8_t kTflg1 = 0x23;
    // The request mask of every TFLG1 & TMSK1 and TFLG2 & TMSK2 value.
    CInterruptRequests::FlagSources tflg1Sources{};
    CInterruptRequests::FlagSources tflg2Sources{};

    std::array<CReadLatch, 4> latches{};  // TCNT, TIC1, TIC2, TIC3
    std::vector<std::unique_ptr<CIoRegister>> registers;

    CIoRegisters& io;
    uint32_t& cycleCount;
    CEventScheduler& events;
    CInterruptRequests& interrupts;
};
