// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// The one reader of hexadecimal fields: the mode dialog's start address, the
// breakpoint, watch and value entries, velmora-run's options, the typed
// addresses of the symbol table, the digits of S-records. Each caller picks
// the syntax it accepts; the digits are read the same way everywhere.
namespace HexField {

// 0..15 for 0-9, a-f, A-F; -1 for any other character.
constexpr int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// What may surround the digits. A "0x" or "0X" prefix is always accepted, and
// only when a digit follows it (otherwise the 0 is a digit and the x ends the
// field).
struct Syntax {
    bool leadingSpace = false;  // white space before the field is skipped
    bool sign = false;          // an optional + or - before the prefix
    bool dollar = false;        // "$" as another prefix (not with "0x")
    bool whole = false;         // the digits must end the text
    size_t maxDigits = 0;       // more digits than this end the field; 0: no limit
};

// Reads one field at `pos`. The value is the signed number the digits and
// the sign give; its magnitude stops growing at 2^40, far above any value a
// caller accepts, so nothing wraps. On success `pos` moves past the digits;
// without a digit, or with a rule broken, nothing is read and `pos` stays.
std::optional<int64_t> Scan(std::string_view text, size_t& pos, const Syntax& syntax);

// A whole text as one field from its start.
std::optional<int64_t> Read(std::string_view text, const Syntax& syntax);

// The way formatted input reads "%x": leading white space, an optional sign
// and 0x prefix, digits up to the first other character, which ends the
// field. A value outside the signed 32-bit range is not read.
inline constexpr Syntax kFormatted = {.leadingSpace = true, .sign = true};
std::optional<int32_t> ScanFormatted(std::string_view text, size_t& pos);

// An address the way a field of "%x" gives it: kFormatted from the start of
// the text, the rest ignored; nothing outside 0..0xFFFF ("-0" is 0).
std::optional<uint16_t> ReadAddress(std::string_view text);

// One to four digits, with an optional 0x prefix, and nothing else around
// them: velmora-run's addresses.
std::optional<uint16_t> ReadStrictAddress(std::string_view text);

}  // namespace HexField
