// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/TimerUnit.h"

#include <algorithm>
#include <array>

#include "periph/TimerUnitStep.h"

namespace {

// The pin action of a two-bit TCTL1 field (OMx:OLx) on port A pin n.
void Apply(CPort& port, int n, unsigned field) {
    switch (field & 3) {
        case 1:
            port.SetPinFromFunction(n, port.PinLevel(n) ? 0 : 1);
            break;
        case 2:
            port.SetPinFromFunction(n, 0);
            break;
        case 3:
            port.SetPinFromFunction(n, 1);
            break;
        default:
            break;
    }
}

// Output compare 1 drives the OC1M pins with the OC1D levels; returns the
// pins 3..6 it claimed as a bit mask.
uint8_t Oc1(CIoRegisters& io) {
    const uint8_t m = io.oc1m.value;
    const uint8_t d = io.oc1d.value;
    for (int n = 3; n <= 7; ++n)
        if (m & (1u << n)) io.portA.SetPinFromFunction(n, (d >> n) & 1);
    return uint8_t(m & 0x78);
}

// Output compares 2..5 (pins 6..3) named in `which`, each unless OC1 claimed
// its pin.
void Oc2to5(CIoRegisters& io, uint8_t which, uint8_t claimed) {
    const uint8_t tctl1 = io.tctl1.value;
    for (int n = 6; n >= 3; --n) {
        const uint8_t bit = uint8_t(1u << n);
        if ((which & bit) && !(claimed & bit)) Apply(io.portA, n, tctl1 >> ((n - 3) * 2));
    }
}

}  // namespace

CTimerUnit::CTimerUnit(const CPeripheralContext& context)
    : io(context.io),
      cycleCount(context.cycleCount),
      events(context.events),
      interrupts(context.interrupts) {
    events.Attach(*this);
}

// The request mask of every TFLG1 & TMSK1 value and every TFLG2 & TMSK2
// value, from the chain's timer sources: each flag bit requests with the
// source whose flag it is.
void CTimerUnit::MakeRequestTables(std::span<const SInterruptSourceInfo> chain) {
    for (unsigned n = 0; n < chain.size(); ++n) {
        const SInterruptSourceInfo& s = chain[n];
        if (s.unit != UnitKind::Timer) continue;
        CInterruptRequests::FlagSources& t = s.flags.offset == kTflg1 ? tflg1Sources : tflg2Sources;
        for (unsigned v = 0; v < 256; ++v)
            if (v & s.flags.mask) t[v] |= 1u << n;
    }
}

void CTimerUnit::InstallRegisters(const CRegisterProtection& protection,
                                  std::span<const SInterruptSourceInfo> chain) {
    struct Coherent {
        unsigned offset;
        CRegisterPair& pair;
        const CRegisterProtection* specialOnly;
        const CTimerUnit* counter;
    };
    const Coherent coherent[4] = {
        {0x0E, io.tcnt, &protection, this},
        {0x10, io.tic1, nullptr, nullptr},
        {0x12, io.tic2, nullptr, nullptr},
        {0x14, io.tic3, nullptr, nullptr},
    };
    for (unsigned i = 0; i < 4; ++i) {
        const Coherent& c = coherent[i];
        auto high = std::make_unique<CCoherentHigh>(c.pair, latches[i], cycleCount, c.specialOnly,
                                                    c.counter);
        auto low = std::make_unique<CCoherentLow>(c.pair, latches[i], cycleCount, c.specialOnly,
                                                  c.counter);
        io.Install(c.offset, *high);
        io.Install(c.offset + 1, *low);
        registers.push_back(std::move(high));
        registers.push_back(std::move(low));
    }
    CRegisterPair* tocs[5] = {&io.toc1, &io.toc2, &io.toc3, &io.toc4, &io.toc5};
    for (unsigned i = 0; i < 5; ++i) {
        auto high = std::make_unique<CCompareHigh>(*tocs[i], *this, uint8_t(0x80 >> i));
        io.Install(0x16 + 2 * i, *high);
        registers.push_back(std::move(high));
    }
    MakeRequestTables(chain);
    interrupts.AttachFlags(io.tflg1.value, io.tmsk1.value, tflg1Sources);
    interrupts.AttachFlags(io.tflg2.value, io.tmsk2.value, tflg2Sources);
}

// The counter moves by the prescaler's periods alone; the events (compares,
// the overflow, the real-time interrupt) set flags beside it. So the count
// of now is the one last stepped plus the periods ended since, as
// BulkAdvance would add them.
uint16_t CTimerUnit::CounterNow() const {
    const uint32_t n = cycleCount - syncedCycle;
    if (int32_t(n) <= 0) return io.tcnt.Value();
    const uint32_t p = prescaleCount;
    const unsigned shift = kPrescaleShift[io.tmsk2.value & 3];
    return uint16_t(io.tcnt.Value() + (((p + n) >> shift) - (p >> shift)));
}

void CTimerUnit::Skip(uint32_t n) {
    syncedCycle += n;
    // Never past the processor, whatever synced the timer in between.
    if (int32_t(syncedCycle - cycleCount) > 0) syncedCycle = cycleCount;
    events.Schedule(*this, syncedCycle + eventDistance);
}

void CTimerUnit::ClockReset() {
    exact = false;
    syncedCycle = 0;
    inhibitFlags = 0;
    latches.fill({});
    Reschedule();
}

void CTimerUnit::Reschedule() {
    eventDistance = 0;
    eventCompare = kNoCompare;
    events.Schedule(*this, syncedCycle);
}

inline uint32_t CTimerUnit::CompareDistance(uint16_t value) const {
    // The counter moves at each multiple of the prescaler's period; v - t - 1
    // increments after the next one, it reaches v.
    const unsigned shift = kPrescaleShift[io.tmsk2.value & 3];
    const uint32_t p = prescaleCount;
    const uint16_t more = uint16_t(value + uint16_t(~io.tcnt.Value()));
    return (((p >> shift) + 1 + more) << shift) - p;
}

void CTimerUnit::EventMoved(unsigned offset) {
    if (offset >= 0x16 && offset <= 0x1F) {
        const unsigned i = (offset - 0x16) / 2;
        return CompareMoved(i, (io.*kCompareRegisters[i]).Value());
    }
    if (exact || eventDistance == 0 || cycleCount != syncedCycle) return Reschedule();
    eventDistance = NextEventDistance();
    eventCompare = kNoCompare;
    events.Schedule(*this, syncedCycle + eventDistance);
}

void CTimerUnit::CompareMoved(unsigned index, uint16_t value) {
    const uint32_t d = eventDistance;
    if (exact || d == 0) return Reschedule();
    // Only this compare's match can come sooner; an event the old value made
    // stays in place, and at worst finds nothing to do. A compare's write
    // neither sees nor moves the counter, so the timer may lag behind it by
    // cycles that only count. The new value acts from the cycle after the
    // lag on: one the counter passed in the lag comes round again a whole
    // turn of the counter later, beyond the real-time interrupt period that
    // bounds every distance.
    const uint32_t lag = cycleCount - syncedCycle;
    const uint32_t distance = CompareDistance(value);
    if (distance > lag && distance < d) {
        // Every other event comes at the old one's cycle or later, and this
        // compare's next match a whole turn after this one.
        eventCompare = uint8_t(index);
        afterEvent = d - distance;
        eventDistance = distance;
        events.Schedule(*this, syncedCycle + distance);
        return;
    }
    if (eventCompare == kNoCompare) return;
    // The event stays. With this compare's match at it too, what it is is
    // known no more. (The event's own compare is checked at the event.)
    if (distance == d) {
        eventCompare = kNoCompare;
    } else if (distance > d) {
        afterEvent = std::min(afterEvent, distance - d);
    }
}

uint32_t CTimerUnit::InterruptRequests() const {
    return tflg1Sources[io.tmsk1.value & io.tflg1.value] |
           tflg2Sources[io.tmsk2.value & io.tflg2.value];
}

inline CTimerUnit::CCompareScan CTimerUnit::ScanCompares(uint16_t t) const {
    // v - t - 1, that is v + ~t: 0xFFFF for a compare at t. Without a branch
    // on the values, which vary from event to event.
    const uint32_t past = uint16_t(~t);
    const uint32_t x1 = uint16_t(io.toc1.Value() + past), x2 = uint16_t(io.toc2.Value() + past),
                   x3 = uint16_t(io.toc3.Value() + past), x4 = uint16_t(io.toc4.Value() + past),
                   x5 = uint16_t(io.toc5.Value() + past);
    const uint32_t more = std::min({past, x1, x2, x3, x4, x5});
    const unsigned match = ((x1 + 1) >> 16) << 7 | ((x2 + 1) >> 16) << 6 | ((x3 + 1) >> 16) << 5 |
                           ((x4 + 1) >> 16) << 4 | ((x5 + 1) >> 16) << 3;
    return {uint16_t(more), match};
}

inline uint32_t CTimerUnit::EventDistance(uint32_t p, uint16_t more, unsigned shift) const {
    // The counter moves at each multiple of the prescaler's period.
    const uint32_t distance = (((p >> shift) + 1 + more) << shift) - p;
    // The real-time interrupt at every multiple of 8192, and gated
    // accumulation at every multiple of 64, which include those.
    if ((io.pactl.value & 0x60) == 0x60) [[unlikely]]
        return std::min(distance, 64 - (p & 63));
    return std::min(distance, 8192 - (p & 8191));
}

uint32_t CTimerUnit::NextEventDistance() const {
    return EventDistance(prescaleCount, ScanCompares(io.tcnt.Value()).more,
                         kPrescaleShift[io.tmsk2.value & 3]);
}

// The usual event is a compare match, the overflow or nothing at all (an
// event that a compare's new value left in place), in a cycle that moves
// the counter: what Step does in that cycle is then a flag or two, worked
// out here without stepping, and the next event lies beyond the clock.
// Everything else, and an event that the timer reached with its distance
// unknown, in the every-cycle mode or from ahead of the processor, goes the
// general way (CatchUpEach).
//
// The prescaler's count after the event's cycle: the counter moves in it,
// and it is no multiple of 64, which may be a real-time interrupt period or
// an accumulation step (Every64Cycles). Bit k of an entry: k is such a count
// modulo 64, for each prescaler.
static constexpr uint64_t kQuietCounts[4] = {~1ull, 0x1111111111111110ull, 0x0101010101010100ull,
                                             0x0001000100010000ull};

void CTimerUnit::CatchUp(uint32_t n) {
    const uint32_t d = eventDistance;
    const uint32_t p0 = prescaleCount;
    const uint32_t p = p0 + d;
    const unsigned prescaler = io.tmsk2.value & 3;
    // In the every-cycle mode the distance is never more than 1.
    if (d <= 1 || !(kQuietCounts[prescaler] >> (p & 63) & 1)) [[unlikely]]
        return CatchUpEach(n);
    const unsigned shift = kPrescaleShift[prescaler];
    // The counter after the event's cycle, which moved it onto t.
    const uint16_t t = uint16_t(io.tcnt.Value() + (p >> shift) - (p0 >> shift));
    const unsigned i = eventCompare;
    // A compare's write made the event, and the compare still holds the
    // value it wrote; else the compares tell (CatchUpScanning).
    if (i >= 5 || (io.*kCompareRegisters[i]).Value() != t) [[unlikely]]
        return CatchUpScanning(n, p, t, shift);
    static constexpr uint8_t kFlags[5] = {0x80, 0x40, 0x20, 0x10, 0x08};
    TakeEvent(n, p, t, shift, kFlags[i], afterEvent);
}

void CTimerUnit::CatchUpScanning(uint32_t n, uint32_t p, uint16_t t, unsigned shift) {
    const CCompareScan scan = ScanCompares(t);
    TakeEvent(n, p, t, shift, uint8_t(scan.match), EventDistance(p, scan.more, shift));
}

inline void CTimerUnit::TakeEvent(uint32_t n, uint32_t p, uint16_t t, unsigned shift, uint8_t match,
                                  uint32_t next) {
    // The cycles after the event's, all quiet: else (also with the timer
    // ahead of the processor, n then past 2^31) the general way.
    const uint32_t d = eventDistance;
    const uint32_t rest = n - d;
    if (rest >= next) [[unlikely]]
        return CatchUpEach(n);
    if (match) {
        if (syncedCycle + d - 1 == inhibitCycle) match &= uint8_t(~inhibitFlags);
        // A pin action is seen at its own cycle: Step acts it out.
        if (((match & 0x80) && io.oc1m.value) || ((match & 0x78) && io.tctl1.value)) [[unlikely]]
            return CatchUpEach(n);
        io.tflg1.value |= match;
    }
    if (t == 0) io.tflg2.value |= 0x80;
    eventCompare = kNoCompare;
    prescaleCount = uint16_t(p + rest);
    io.tcnt.Store(uint16_t(t + ((p + rest) >> shift) - (p >> shift)));
    syncedCycle += n;
    eventDistance = next - rest;
    events.Schedule(*this, syncedCycle + eventDistance);
}

// Only the cycles of events are stepped one by one: the cycles before each
// event only count and are advanced in one go, the next event found after
// each. With the distance unknown (0) the first cycle is stepped to find it.
void CTimerUnit::CatchUpEach(uint32_t n) {
    const uint32_t now = cycleCount;
    // More than 2^31 cycles behind can only mean the timer is ahead of the
    // processor; it never catches up billions of cycles in one go.
    if (n > kMaxBehind) {
        n = 0;
        syncedCycle = now;
        eventDistance = 0;
    }
    while (n) {
        if (eventDistance > 1) {
            const uint32_t quiet = n < eventDistance - 1 ? n : eventDistance - 1;
            BulkAdvance(quiet);
            n -= quiet;
            if (!n) break;
        }
        cycleCount = syncedCycle;
        Step();
        ++syncedCycle;
        --n;
        eventDistance = exact ? 1 : NextEventDistance();
    }
    cycleCount = now;
    if (eventDistance == 0) eventDistance = exact ? 1 : NextEventDistance();
    // Found by looking at everything, also after a compare that a pin
    // observer wrote in between.
    eventCompare = kNoCompare;
    events.Schedule(*this, now + eventDistance);
}

void CTimerUnit::Every64Cycles(uint16_t count) {
    const uint8_t pactl = io.pactl.value;
    if ((count & 8191) == 0) {
        ++rtiCount;
        if ((rtiCount & ((1u << (pactl & 3)) - 1)) == 0) io.tflg2.value |= 0x40;
    }
    if ((pactl & 0x60) == 0x60 && io.portA.PinLevel(7) != ((pactl >> 4) & 1)) {
        if (++io.pacnt.value == 0) io.tflg2.value |= 0x20;
    }
}

void CTimerUnit::CompareMatched(uint16_t t) {
    uint8_t match = 0;
    if (t == io.toc1.Value()) match |= 0x80;
    if (t == io.toc2.Value()) match |= 0x40;
    if (t == io.toc3.Value()) match |= 0x20;
    if (t == io.toc4.Value()) match |= 0x10;
    if (t == io.toc5.Value()) match |= 0x08;
    if (cycleCount == inhibitCycle) match &= uint8_t(~inhibitFlags);
    io.tflg1.value |= match;
    if (((match & 0x80) && io.oc1m.value) || ((match & 0x78) && io.tctl1.value)) [[unlikely]]
        CompareActions(match);
}

void CTimerUnit::CompareActions(uint8_t match) {
    const uint8_t claimed = (match & 0x80) ? Oc1(io) : 0;
    if ((match & 0x78) && io.tctl1.value) Oc2to5(io, match, claimed);
}

void CTimerUnit::ForcedCompare(uint8_t force) {
    const uint8_t claimed = (force & 0x80) ? Oc1(io) : 0;
    Oc2to5(io, uint8_t(force & 0x78), claimed);
}

void CTimerUnit::InputCapture(int pin, uint8_t oldLevel, uint8_t newLevel) {
    const unsigned edges = (io.tctl2.value >> (pin * 2)) & 3;
    if (!edges) return;
    const unsigned t = unsigned((oldLevel & 1) << 1 | (newLevel & 1));
    if (t != 1 && t != 2) return;
    if (edges != t && edges != 3) return;
    io.tflg1.value |= uint8_t(1u << pin);
    CRegisterPair& capture = pin == 0 ? io.tic3 : pin == 1 ? io.tic2 : io.tic1;
    capture.Store(io.tcnt.Value());
}

// Event counting: PAIF and a count on each selected edge. Gated
// accumulation: PAIF on the gate's trailing edge, the one that stops the
// count (falling with PEDGE = 0, rising with PEDGE = 1).
void CTimerUnit::PulseEvent(uint8_t oldLevel) {
    const uint8_t pactl = io.pactl.value;
    const uint8_t level = io.portA.PinLevel(7);
    if ((pactl & 0x60) == 0x60) {
        const uint8_t idle = (pactl >> 4) & 1;
        if (level != oldLevel && level == idle) io.tflg2.value |= 0x10;
        return;
    }
    if ((pactl & 0x60) != 0x40) return;
    if (level == oldLevel || oldLevel == ((pactl >> 4) & 1)) return;
    io.tflg2.value |= 0x10;
    if (++io.pacnt.value == 0) io.tflg2.value |= 0x20;
}
