// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/RegisterProtection.h"

#include "periph/IoRegisters.h"

CRegisterProtection::CRegisterProtection(const CPeripheralContext& context)
    : io(context.io), clock(context.cycleCount), events(context.events) {
    events.Attach(*this);
}

bool CRegisterProtection::SpecialMode() const {
    return (io.hprio.value & 0x40) != 0;
}

void CRegisterProtection::Sync() {
    if (windowOpen && clock < kWindowCycles) {
        events.Schedule(*this, kWindowCycles);
        return;
    }
    windowOpen = false;
    events.Schedule(*this, clock + CEventScheduler::kIdle);
}

void CRegisterProtection::ClockReset() {
    windowOpen = true;
    events.Schedule(*this, kWindowCycles);
}
