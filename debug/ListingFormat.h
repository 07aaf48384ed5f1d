// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// How the code view finds the address at the start of a listing line, for
// each dialect of the format dialog (by index):
//   0 "as6811", 1 "GCC": two hexadecimal numbers; the first plus the offset.
//   2 "AS11M": a decimal line number and two hexadecimal numbers; the first
//     hexadecimal one, no offset.
//   3 "GNU as": the layout of GNU as -al: a right-aligned decimal line number
//     (at least four columns), one space, a four-digit hexadecimal address
//     (column 5 while line numbers have up to four digits), one space and at
//     least one two-digit code byte; the address plus the offset. Continuation
//     lines (blank address field), "????" addresses and page headers carry
//     none.
namespace ListingFormat {

constexpr int kDialectCount = 4;
const char* DialectName(int index);

// The longest row the code view keeps, and the longest piece of a physical
// line that one read brings in.
constexpr size_t kMaxRow = 255;

// The address a line carries in the dialect, or nothing. `offset` is added
// where the dialect applies it, in 32-bit signed arithmetic; a sum beyond that
// range carries no address.
std::optional<int32_t> LineAddress(int dialect, std::string_view line, int32_t offset);

// The dialect a listing is written in, judged by its first lines: the page
// header of ASxxxx (as6811) or of GNU as, else AS11M's four-digit decimal line
// numbers, else GNU as when its line layout is found, else as6811.
int DetectDialect(std::string_view content);

// The lowest address the listing's lines carry in the dialect (no offset),
// or nothing when no line carries one.
std::optional<int32_t> LowestAddress(int dialect, std::string_view content);

// The offset text as the dialog gives it: hexadecimal, 0 when unreadable.
int32_t OffsetFromText(std::string_view text);

}  // namespace ListingFormat
