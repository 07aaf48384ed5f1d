// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "periph/IoRegister.h"

class CRegisterProtection;
class CTimerUnit;

// The low byte of a 16-bit timer register as it was when its high byte was
// read, held for the cycle after that read.
struct CReadLatch {
    uint8_t low = 0;
    uint32_t cycle = 0;
    bool armed = false;
};

// The CPU's view of a 16-bit timer register that the chip reads coherently
// (TCNT, TIC1-TIC3): a read of the high byte latches the low byte for the
// next cycle, so that LDD gets both halves of one moment. A read of the low
// byte at any other time sees it as it is. Writes reach the bytes only where
// `specialOnly` allows: TCNT in the special modes, the input captures always.
// `counter`, for TCNT, is the timer whose counter a view reckons up to now.
class CCoherentByte : public CIoRegister {
public:
    CCoherentByte(CRegisterPair& pair_, CReadLatch& latch_, const uint32_t& clock_,
                  const CRegisterProtection* specialOnly_, const CTimerUnit* counter_)
        : pair(pair_), latch(latch_), clock(clock_), specialOnly(specialOnly_), counter(counter_) {}

protected:
    bool Writable() const;
    // The word a program's read would see now.
    uint16_t ViewWord() const;

    CRegisterPair& pair;
    CReadLatch& latch;
    const uint32_t& clock;
    const CRegisterProtection* specialOnly;
    const CTimerUnit* counter;
};

class CCoherentHigh : public CCoherentByte {
public:
    using CCoherentByte::CCoherentByte;
    uint8_t Read() override {
        latch = {pair.Low(), clock, true};
        return pair.High();
    }
    void Write(uint8_t v) override {
        if (Writable()) pair.SetHigh(v);
    }
    uint8_t View() const override { return uint8_t(ViewWord() >> 8); }
};

class CCoherentLow : public CCoherentByte {
public:
    using CCoherentByte::CCoherentByte;
    uint8_t Read() override {
        if (latch.armed && clock == latch.cycle + 1) return latch.low;
        return pair.Low();
    }
    void Write(uint8_t v) override {
        if (Writable()) pair.SetLow(v);
    }
    uint8_t View() const override {
        if (latch.armed && clock == latch.cycle + 1) return latch.low;
        return uint8_t(ViewWord());
    }
};

// The high byte of an output compare register: a write of it keeps that
// compare from matching in the next cycle, while the low byte is written,
// so that a half-written value never matches.
class CCompareHigh : public CIoRegister {
public:
    CCompareHigh(CRegisterPair& pair_, CTimerUnit& timer_, uint8_t flag_)
        : pair(pair_), timer(timer_), flag(flag_) {}
    uint8_t Read() override { return pair.High(); }
    void Write(uint8_t v) override;
    uint8_t View() const override { return pair.High(); }

private:
    CRegisterPair& pair;
    CTimerUnit& timer;
    uint8_t flag;  // its bit in TFLG1
};
