// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

// A port pin by its name, PA0 to PE7.
struct SPinRef {
    int port = 0;  // 0..4 for A..E
    int bit = 0;   // 0..7
    bool operator==(const SPinRef&) const = default;
};

inline std::optional<SPinRef> ParsePinName(std::string_view text) {
    if (text.size() != 3 || (text[0] != 'P' && text[0] != 'p')) return std::nullopt;
    const char port = char(text[1] & ~0x20);
    if (port < 'A' || port > 'E' || text[2] < '0' || text[2] > '7') return std::nullopt;
    return SPinRef{port - 'A', text[2] - '0'};
}

inline std::string PinText(SPinRef pin) {
    return std::string{'P', char('A' + pin.port), char('0' + pin.bit)};
}
