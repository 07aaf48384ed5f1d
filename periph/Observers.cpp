// SPDX-License-Identifier: GPL-3.0-or-later
#include <cstdio>

#include "periph/Pin.h"
#include "periph/Port.h"

// The defaults of the two observer interfaces, kept apart from the ports so
// that a port's notification stays a plain virtual call.

void CPortObserver::PortChanged(uint8_t value) {
    std::printf("Port Updated: %d %d %d %d %d %d %d %d\n", (value >> 7) & 1, (value >> 6) & 1,
                (value >> 5) & 1, (value >> 4) & 1, (value >> 3) & 1, (value >> 2) & 1,
                (value >> 1) & 1, value & 1);
}

void CPinObserver::PinChanged(uint8_t) {}
