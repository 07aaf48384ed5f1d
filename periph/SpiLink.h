// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The other end of the SPI: the device a master transfer talks to. Told each
// byte the chip shifts out, at the cycle the transfer ends (the E clock,
// CHc11Cpu::cycleCount), and gives the byte shifted in at the same time.
// Without a link the chip shifts in 0xFF (MISO pulled up, nobody driving it).
//
// The call comes from inside a step, on whichever thread steps the machine
// and while it holds the machine: an implementation takes what it needs from
// its arguments and touches neither the machine nor a window from here.
class CSpiLink {
public:
    virtual uint8_t Exchange(uint8_t out, uint32_t cycle) = 0;

protected:
    ~CSpiLink() = default;
};
