// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/SpecialRegisters.h"

#include "periph/TimerUnit.h"

void CDdrRegister::Write(uint8_t v) {
    value = v;
    port.SetDirections(0xFF, v);
}

void CTctl1Register::Write(uint8_t v) {
    value = v;
    for (int n = 6; n >= 3; --n) {
        const bool field = (v >> ((n - 3) * 2)) & 3;
        const bool oc1 = (oc1m.value >> n) & 1;
        portA.SetPinKind(n, field || oc1 ? PinKind::Dedicated : PinKind::Output);
    }
}

void CPactlRegister::Write(uint8_t v) {
    v &= bits;
    value = v;
    if (!(v & 0x80))
        portA.SetPinKind(7, PinKind::Input);
    else if (oc1m.value & 0x80)
        portA.SetPinKind(7, PinKind::Dedicated);
    else if (portA.PinKindOf(7) == PinKind::Input)
        portA.SetDirections(0x80, 0x80);  // drives the latched PA7
    else
        portA.SetPinKind(7, PinKind::Output);
}

void COc1mRegister::Write(uint8_t v) {
    value = v;
    if (v & 0x80) {
        if (portA.PinKindOf(7) == PinKind::Output) portA.SetPinKind(7, PinKind::Dedicated);
    } else {
        portA.SetPinKind(7, pactl.value & 0x80 ? PinKind::Output : PinKind::Input);
    }
    for (int n = 6; n >= 3; --n) {
        if ((v >> n) & 1)
            portA.SetPinKind(n, PinKind::Dedicated);
        else if (((tctl1.value >> ((n - 3) * 2)) & 3) == 0)
            portA.SetPinKind(n, PinKind::Output);
    }
}

void CCforcRegister::Write(uint8_t v) {
    value = 0;
    timer.ForcedCompare(v);
}
