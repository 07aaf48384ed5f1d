// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CTimerUnit::Step, BulkAdvance and Sync, inline because they run once per bus cycle or
// register access, and the compares' word accesses.

#include "periph/IoRegisters.h"
#include "periph/TimerUnit.h"

// The prescaler's period 2^shift by TMSK2's PR1:PR0.
inline constexpr uint8_t kPrescaleShift[4] = {0, 2, 3, 4};

// TOC1..TOC5 in CIoRegisters.
inline constexpr CRegisterPair CIoRegisters::*kCompareRegisters[5] = {
    &CIoRegisters::toc1, &CIoRegisters::toc2, &CIoRegisters::toc3, &CIoRegisters::toc4,
    &CIoRegisters::toc5};

inline uint16_t CTimerUnit::CompareWord(unsigned offset) const {
    return (io.*kCompareRegisters[(offset - 0x16) / 2]).Value();
}

inline void CTimerUnit::WriteCompareWord(unsigned offset, uint16_t value) {
    const unsigned i = (offset - 0x16) / 2;
    inhibitFlags = uint8_t(0x80 >> i);
    inhibitCycle = cycleCount - 1;
    (io.*kCompareRegisters[i]).Store(value);
    CompareMoved(i, value);
}

inline void CTimerUnit::Step() {
    const uint16_t count = ++prescaleCount;

    // Real-time interrupt and gated accumulation both run off multiples of 64;
    // they read PA7 before this cycle's compares can drive it.
    if ((count & 63) == 0) [[unlikely]]
        Every64Cycles(count);

    // The free-running counter: every 1, 4, 8 or 16 cycles.
    static constexpr uint16_t kPrescaleMask[4] = {0, 3, 7, 15};
    if (count & kPrescaleMask[io.tmsk2.value & 3]) return;
    const uint16_t t = uint16_t(io.tcnt.Value() + 1);
    io.tcnt.Store(t);
    if (t == 0) [[unlikely]]
        io.tflg2.value |= 0x80;

    // Output compares act only in the cycle in which TCNT moved onto their
    // value, so a slow prescaler does not repeat a match. The low bytes sift
    // out nearly every cycle; CompareMatched checks the whole values.
    const uint8_t lo = uint8_t(t);
    const auto at = [lo](const CRegisterPair& toc) { return unsigned(lo == toc.Low()); };
    const unsigned any = at(io.toc1) | at(io.toc2) | at(io.toc3) | at(io.toc4) | at(io.toc5);
    if (any) [[unlikely]]
        CompareMatched(t);
}

// n cycles that only count: none of them reaches a compare value, the
// overflow or a 64-cycle boundary with work to do.
inline void CTimerUnit::BulkAdvance(uint32_t n) {
    const uint32_t p = prescaleCount;
    const unsigned shift = kPrescaleShift[io.tmsk2.value & 3];
    const uint32_t k = ((p + n) >> shift) - (p >> shift);
    io.tcnt.Store(uint16_t(io.tcnt.Value() + k));
    prescaleCount = uint16_t(p + n);
    syncedCycle += n;
    eventDistance -= n;
}

inline void CTimerUnit::Sync() {
    const uint32_t n = cycleCount - syncedCycle;
    if (n < eventDistance) [[likely]] {
        if (n) BulkAdvance(n);
        return;
    }
    CatchUp(n);
}
