// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/HexField.h"

namespace HexField {

namespace {

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

constexpr int64_t kMagnitudeCap = int64_t(1) << 40;

}  // namespace

std::optional<int64_t> Scan(std::string_view text, size_t& pos, const Syntax& syntax) {
    size_t i = pos;
    if (syntax.leadingSpace)
        while (i < text.size() && IsSpace(text[i]))
            ++i;
    bool negative = false;
    if (syntax.sign && i < text.size() && (text[i] == '+' || text[i] == '-'))
        negative = text[i++] == '-';
    if (syntax.dollar && i < text.size() && text[i] == '$')
        ++i;
    else if (i + 2 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X') &&
             HexDigit(text[i + 2]) >= 0)
        i += 2;
    int64_t magnitude = 0;
    size_t digits = 0;
    for (; i < text.size() && (syntax.maxDigits == 0 || digits < syntax.maxDigits); ++i) {
        const int d = HexDigit(text[i]);
        if (d < 0) break;
        if (magnitude < kMagnitudeCap) magnitude = magnitude * 16 + d;
        ++digits;
    }
    if (digits == 0) return std::nullopt;
    if (syntax.whole && i != text.size()) return std::nullopt;
    pos = i;
    return negative ? -magnitude : magnitude;
}

std::optional<int64_t> Read(std::string_view text, const Syntax& syntax) {
    size_t pos = 0;
    return Scan(text, pos, syntax);
}

std::optional<int32_t> ScanFormatted(std::string_view text, size_t& pos) {
    size_t at = pos;
    const auto v = Scan(text, at, kFormatted);
    if (!v || *v < INT32_MIN || *v > INT32_MAX) return std::nullopt;
    pos = at;
    return int32_t(*v);
}

std::optional<uint16_t> ReadAddress(std::string_view text) {
    const auto v = Read(text, kFormatted);
    if (!v || *v < 0 || *v > 0xFFFF) return std::nullopt;
    return uint16_t(*v);
}

std::optional<uint16_t> ReadStrictAddress(std::string_view text) {
    const auto v = Read(text, {.whole = true, .maxDigits = 4});
    if (!v) return std::nullopt;
    return uint16_t(*v);
}

}  // namespace HexField
