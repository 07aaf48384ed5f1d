// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

// Number fields read the way formatted input reads "%x" and "%d": leading
// white space is skipped, an optional sign, for hexadecimal an optional 0x
// prefix, then digits up to the first character that cannot continue the
// field. A field whose value does not fit a signed 32-bit integer is out of
// range and counts as not read; nothing wraps.
namespace FormattedInput {

// Reads one hexadecimal field at `pos`; on success moves `pos` past it.
std::optional<int32_t> ScanHex(std::string_view text, size_t& pos);
// Reads one decimal field at `pos`; on success moves `pos` past it.
std::optional<int32_t> ScanDecimal(std::string_view text, size_t& pos);

// A whole text read as one field from its start, the rest ignored.
std::optional<int32_t> ReadHex(std::string_view text);
std::optional<int32_t> ReadDecimal(std::string_view text);

// Base-2 digits from the left, from 0: '1' doubles and adds one, '0' doubles.
// Any other character gives -1; an empty text gives 0. A value beyond the
// signed 32-bit range gives nothing.
std::optional<int32_t> ReadBinaryDigits(std::string_view text);

// Eight digits of the low 8 bits, bit 7 first.
std::string_view EightBinaryDigits(uint8_t value, char (&buffer)[9]);

}  // namespace FormattedInput
