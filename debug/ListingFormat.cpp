// SPDX-License-Identifier: GPL-3.0-or-later
#include "debug/ListingFormat.h"

#include <algorithm>

#include "debug/FormattedInput.h"

namespace ListingFormat {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<int32_t> AddOffset(int32_t address, int32_t offset) {
    const int64_t sum = int64_t(address) + offset;
    if (sum < INT32_MIN || sum > INT32_MAX) return std::nullopt;
    return int32_t(sum);
}

// "%x %x": the first number, when both were read.
std::optional<int32_t> TwoHex(std::string_view line) {
    size_t pos = 0;
    const auto first = FormattedInput::ScanHex(line, pos);
    if (!first || !FormattedInput::ScanHex(line, pos)) return std::nullopt;
    return first;
}

// "%d %x %x": the first hexadecimal number, when all three were read.
std::optional<int32_t> DecimalTwoHex(std::string_view line) {
    size_t pos = 0;
    if (!FormattedInput::ScanDecimal(line, pos)) return std::nullopt;
    const auto address = FormattedInput::ScanHex(line, pos);
    if (!address || !FormattedInput::ScanHex(line, pos)) return std::nullopt;
    return address;
}

std::optional<int32_t> GnuAs(std::string_view line) {
    size_t i = 0;
    while (i < line.size() && line[i] == ' ')
        ++i;
    const size_t digitsStart = i;
    while (i < line.size() && line[i] >= '0' && line[i] <= '9')
        ++i;
    if (i == digitsStart || i < 4) return std::nullopt;
    // i is the column after the line number: one space, four address digits,
    // one space, then a code byte.
    if (line.size() < i + 1 + 4 + 1 + 2 || line[i] != ' ') return std::nullopt;
    int32_t address = 0;
    for (size_t k = i + 1; k < i + 5; ++k) {
        const int d = HexDigit(line[k]);
        if (d < 0) return std::nullopt;
        address = address * 16 + d;
    }
    const size_t code = i + 6;
    if (line[i + 5] != ' ' || HexDigit(line[code]) < 0 || HexDigit(line[code + 1]) < 0)
        return std::nullopt;
    return address;
}

}  // namespace

const char* DialectName(int index) {
    static const char* const names[kDialectCount] = {"as6811", "GCC", "AS11M", "GNU as"};
    return index >= 0 && index < kDialectCount ? names[index] : "";
}

std::optional<int32_t> LineAddress(int dialect, std::string_view line, int32_t offset) {
    std::optional<int32_t> address;
    switch (dialect) {
        case 0:
        case 1:
            address = TwoHex(line);
            break;
        case 2:
            return DecimalTwoHex(line);
        case 3:
            address = GnuAs(line);
            break;
        default:
            return std::nullopt;
    }
    if (!address) return std::nullopt;
    return AddOffset(*address, offset);
}

int DetectDialect(std::string_view content) {
    constexpr int kAs6811 = 0, kAs11m = 2, kGnuAs = 3;
    constexpr int kLinesLooked = 400;
    int as11Lines = 0, gnuLines = 0, numbered = 0;
    size_t pos = 0;
    for (int n = 0; n < kLinesLooked && pos < content.size(); ++n) {
        size_t end = content.find('\n', pos);
        if (end == std::string_view::npos) end = content.size();
        const std::string_view line = content.substr(pos, std::min(end - pos, kMaxRow));
        pos = end + 1;
        if (line.find("ASxxxx Assembler") != std::string_view::npos) return kAs6811;
        if (line.find(" GAS ") != std::string_view::npos &&
            line.find("page") != std::string_view::npos)
            return kGnuAs;
        if (line.find_first_not_of(" \t\r") == std::string_view::npos) continue;
        ++numbered;
        // AS11M: "0022 0100 12 cd": a line number of four decimal digits at
        // the start of every line.
        if (line.size() >= 5 && line[4] == ' ' &&
            line.substr(0, 4).find_first_not_of("0123456789") == std::string_view::npos)
            ++as11Lines;
        if (GnuAs(line)) ++gnuLines;
    }
    if (numbered > 0 && as11Lines * 10 >= numbered * 9) return kAs11m;
    if (gnuLines > 0) return kGnuAs;
    return kAs6811;
}

std::optional<int32_t> LowestAddress(int dialect, std::string_view content) {
    std::optional<int32_t> lowest;
    size_t pos = 0;
    while (pos < content.size()) {
        size_t end = content.find('\n', pos);
        if (end == std::string_view::npos) end = content.size();
        const auto address =
            LineAddress(dialect, content.substr(pos, std::min(end - pos, kMaxRow)), 0);
        if (address && (!lowest || *address < *lowest)) lowest = address;
        pos = end + 1;
    }
    return lowest;
}

int32_t OffsetFromText(std::string_view text) {
    return FormattedInput::ReadHex(text).value_or(0);
}

}  // namespace ListingFormat
