// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/InputValue.h"

#include <cmath>
#include <cstdlib>

namespace InputValue {

std::optional<bool> Contact(const std::string& t) {
    if (t == "1" || t == "on" || t == "pressed" || t == "true" || t == "closed") return true;
    if (t == "0" || t == "off" || t == "released" || t == "false" || t == "open") return false;
    return std::nullopt;
}

std::optional<uint64_t> Count(const std::string& t) {
    int base = 10;
    size_t at = 0;
    if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        base = 16;
        at = 2;
    } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'b' || t[1] == 'B')) {
        base = 2;
        at = 2;
    }
    if (at >= t.size() || t.size() - at > 20) return std::nullopt;
    uint64_t v = 0;
    for (size_t i = at; i < t.size(); ++i) {
        const char c = t[i];
        int d = c >= '0' && c <= '9'   ? c - '0'
                : c >= 'a' && c <= 'f' ? c - 'a' + 10
                : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                       : 99;
        if (d >= base) return std::nullopt;
        if (v > (UINT64_MAX - uint64_t(d)) / uint64_t(base)) return std::nullopt;
        v = v * uint64_t(base) + uint64_t(d);
    }
    return v;
}

std::optional<double> Number(const std::string& t) {
    if (t.empty() || t.size() > 40) return std::nullopt;
    for (char c : t)
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+')) return std::nullopt;
    char* end = nullptr;
    const double d = std::strtod(t.c_str(), &end);
    if (*end || !std::isfinite(d)) return std::nullopt;
    return d;
}

}  // namespace InputValue
