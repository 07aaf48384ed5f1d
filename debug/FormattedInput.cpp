// SPDX-License-Identifier: GPL-3.0-or-later
#include "debug/FormattedInput.h"

namespace FormattedInput {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int DigitValue(char c, int base) {
    int d = -1;
    if (c >= '0' && c <= '9')
        d = c - '0';
    else if (c >= 'a' && c <= 'f')
        d = c - 'a' + 10;
    else if (c >= 'A' && c <= 'F')
        d = c - 'A' + 10;
    return d < base ? d : -1;
}

constexpr int64_t kMagnitudeCap = int64_t(1) << 40;  // far above any 32-bit value

std::optional<int32_t> Scan(std::string_view text, size_t& pos, int base) {
    size_t i = pos;
    while (i < text.size() && IsSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    // A 0x prefix counts only when a digit follows; otherwise the 0 is the
    // whole field.
    if (base == 16 && i + 2 < text.size() && text[i] == '0' &&
        (text[i + 1] == 'x' || text[i + 1] == 'X') && DigitValue(text[i + 2], 16) >= 0)
        i += 2;
    int64_t magnitude = 0;
    bool any = false;
    for (; i < text.size(); ++i) {
        const int d = DigitValue(text[i], base);
        if (d < 0) break;
        if (magnitude < kMagnitudeCap) magnitude = magnitude * base + d;
        any = true;
    }
    if (!any) return std::nullopt;
    const int64_t value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    pos = i;
    return int32_t(value);
}

}  // namespace

std::optional<int32_t> ScanHex(std::string_view text, size_t& pos) {
    return Scan(text, pos, 16);
}

std::optional<int32_t> ScanDecimal(std::string_view text, size_t& pos) {
    return Scan(text, pos, 10);
}

std::optional<int32_t> ReadHex(std::string_view text) {
    size_t pos = 0;
    return ScanHex(text, pos);
}

std::optional<int32_t> ReadDecimal(std::string_view text) {
    size_t pos = 0;
    return ScanDecimal(text, pos);
}

std::optional<int32_t> ReadBinaryDigits(std::string_view text) {
    int64_t value = 0;
    bool tooLarge = false;
    for (char c : text) {
        if (c != '0' && c != '1') return -1;
        if (!tooLarge) value = value * 2 + (c == '1');
        tooLarge = tooLarge || value > INT32_MAX;
    }
    if (tooLarge) return std::nullopt;
    return int32_t(value);
}

std::string_view EightBinaryDigits(uint8_t value, char (&buffer)[9]) {
    for (int bit = 7; bit >= 0; --bit)
        buffer[7 - bit] = (value >> bit) & 1 ? '1' : '0';
    buffer[8] = '\0';
    return std::string_view(buffer, 8);
}

}  // namespace FormattedInput
