// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// What the INIT register moves on the bus: the register block and the
// internal RAM.
class CRelocatable {
public:
    virtual void Relocate(uint16_t newStart) = 0;

protected:
    ~CRelocatable() = default;
};

// What HPRIO's RBOOT switches on the bus: the bootstrap ROM.
class CSwitchable {
public:
    virtual void SetPresent(bool on) = 0;

protected:
    ~CSwitchable() = default;
};
