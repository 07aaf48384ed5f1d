// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/StrobeB.h"

#include "periph/IoRegister.h"
#include "periph/Pin.h"

void CStrobeB::Pulse() {
    const uint8_t value = pioc.value;
    if (value & 0x10) return;
    pulseLength = 2;
    strb.Drive(uint8_t(value & 0x01), PinKind::Output);
}
