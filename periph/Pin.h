// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "periph/LevelTap.h"

enum class PinKind : uint8_t { Input = 0, Output = 1, Dedicated = 2 };

// Told the new level whenever its pin is stored, also when it does not change.
class CPinObserver {
public:
    virtual ~CPinObserver() = default;
    virtual void PinChanged(uint8_t level);
};

// One pin on its own: the strobes STRA and STRB. (A port keeps its eight
// pins together; see CPort.)
class CPin {
public:
    // Stores the level only when the pin's kind equals the source kind.
    void Drive(uint8_t newLevel, PinKind source) {
        if (kind != source) return;
        level = newLevel;
        if (observer) observer->PinChanged(newLevel);
        if (tap) [[unlikely]]
            tap->Record(newLevel);
    }
    uint8_t level = 0;
    PinKind kind = PinKind::Output;
    CPinObserver* observer = nullptr;
    // A recorder's tap (the logic analyzer), beside the observer: null for none.
    CLevelTap* tap = nullptr;
};
