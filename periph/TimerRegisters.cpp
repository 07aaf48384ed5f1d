// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/TimerRegisters.h"

#include "periph/RegisterProtection.h"
#include "periph/TimerUnit.h"

bool CCoherentByte::Writable() const {
    return !specialOnly || specialOnly->SpecialMode();
}

uint16_t CCoherentByte::ViewWord() const {
    return counter ? counter->CounterNow() : pair.Value();
}

void CCompareHigh::Write(uint8_t v) {
    pair.SetHigh(v);
    timer.InhibitCompare(flag);
}
