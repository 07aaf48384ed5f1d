// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "devices/PinDevice.h"

// Seven-segment digits. Direct: each digit has its own segment pins (a to g
// and the decimal point) and shows what they drive now. Multiplexed: one set
// of segment pins and a select pin per digit; a digit shows the segments lit
// while it was selected, as an eye sees a scanned display: a segment looks
// lit when it was on for at least 1/32 of the time over the last one to two
// persistence intervals. Digits are listed leftmost first.
class CDigits final : public CPinDevice {
public:
    static constexpr size_t kMaxDigits = 8;
    // Direct: `segments` holds 7 or 8 pins for each digit, digit after digit.
    // Multiplexed: 7 or 8 segment pins and one select pin per digit.
    CDigits(std::string name, std::vector<SPinRef> segments_, size_t perDigit_,
            std::vector<SPinRef> selects_, bool segmentHigh_, bool selectHigh_,
            uint32_t persistence_);

    size_t Count() const { return multiplexed ? selects.size() : segments.size() / perDigit; }
    bool Multiplexed() const { return multiplexed; }
    // Bit 0 segment a ... bit 6 segment g, bit 7 the decimal point.
    uint8_t Segments(size_t digit) const;
    std::string Text() const;
    // The character a segment pattern shows ('?' for none known).
    static char Decode(uint8_t segments);

    DeviceView View() const override;
    void PinsChanged(int port, uint8_t levels, uint8_t changed) override;

private:
    struct SScan {
        uint32_t windowStart = 0;
        uint32_t last = 0;  // the cycle up to which the state was added in
        std::array<std::array<uint32_t, 8>, kMaxDigits> now{};
        std::array<std::array<uint32_t, 8>, kMaxDigits> previous{};
        void Advance(uint32_t to, uint32_t period, uint8_t lit, uint32_t selected, size_t digits);
    };
    void Attached() override;
    // The segments the pins light now (digit's group for direct digits).
    uint8_t LitNow(size_t group) const;
    uint32_t SelectedNow() const;

    std::vector<SPinRef> segments;
    size_t perDigit;
    std::vector<SPinRef> selects;
    bool multiplexed;
    bool segmentHigh;
    bool selectHigh;
    uint32_t persistence;
    SScan scan;
    uint8_t lit = 0;        // the segments at the last change
    uint32_t selected = 0;  // the digits selected at the last change
};
