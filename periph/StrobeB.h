// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class CByteRegister;
class CPin;

// Asserts STRB after every CPU write of port B, as PIOC's INVB and HNDS say.
class CStrobeB {
public:
    CStrobeB(const CByteRegister& pioc_, CPin& strb_) : pioc(pioc_), strb(strb_) {}
    void Pulse();
    uint8_t pulseLength = 0;

private:
    const CByteRegister& pioc;
    CPin& strb;
};
