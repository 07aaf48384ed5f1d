// SPDX-License-Identifier: GPL-3.0-or-later
// Reading numbers the way formatted input does, and the address at the start
// of a listing line in each dialect.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "ui/FormattedInput.h"
#include "ui/ListingFormat.h"

namespace {

using FormattedInput::ReadBinaryDigits;
using FormattedInput::ReadDecimal;
using FormattedInput::ReadHex;

struct NumberCase {
    const char* text;
    std::optional<int32_t> hex;
    std::optional<int32_t> decimal;
};

TEST(FormattedInput, HexAndDecimalFields) {
    const NumberCase cases[] = {
        {"1ff", 0x1FF, 1},
        {"  \t7e", 0x7E, 7},
        {"0x1A", 0x1A, 0},
        {"0X", 0, 0},  // a prefix without digits: the 0 alone
        {"-1", -1, -1},
        {"+12", 0x12, 12},
        {"zz", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"-", std::nullopt, std::nullopt},
        {"7fffffff", INT32_MAX, 7},
        {"2147483647", std::nullopt, INT32_MAX},
        {"-2147483648", std::nullopt, INT32_MIN},
        // Too large for the field: out of range, never a wrapped value.
        {"80000000", std::nullopt, 80000000},
        {"ffffffff", std::nullopt, std::nullopt},
        {"100000000", std::nullopt, 100000000},
        {"2147483648", std::nullopt, std::nullopt},
        {"99999999999999999999", std::nullopt, std::nullopt},
    };
    for (const NumberCase& c : cases) {
        EXPECT_EQ(ReadHex(c.text), c.hex) << '"' << c.text << '"';
        EXPECT_EQ(ReadDecimal(c.text), c.decimal) << '"' << c.text << '"';
    }
}

TEST(FormattedInput, ScanningStopsAtTheFirstCharacterThatCannotContinue) {
    const std::string text = "  8000-5 x";
    size_t pos = 0;
    EXPECT_EQ(FormattedInput::ScanHex(text, pos), 0x8000);
    EXPECT_EQ(pos, 6u);
    EXPECT_EQ(FormattedInput::ScanHex(text, pos), -5);
    EXPECT_FALSE(FormattedInput::ScanHex(text, pos));
    EXPECT_EQ(pos, 8u) << "a failed field leaves the position";
}

TEST(FormattedInput, BinaryDigits) {
    EXPECT_EQ(ReadBinaryDigits("1010"), 10);
    EXPECT_EQ(ReadBinaryDigits(""), 0);
    EXPECT_EQ(ReadBinaryDigits("00000000"), 0);
    EXPECT_EQ(ReadBinaryDigits("10201"), -1);
    EXPECT_EQ(ReadBinaryDigits(std::string(31, '1')), INT32_MAX);
    EXPECT_EQ(ReadBinaryDigits(std::string(32, '1')), std::nullopt);
    EXPECT_EQ(ReadBinaryDigits(std::string(40, '1') + "x"), -1);
}

struct LineCase {
    int dialect;
    const char* line;
    int32_t offset;
    std::optional<int32_t> address;
};

TEST(ListingFormat, AddressOfALine) {
    const LineCase cases[] = {
        {0, "   8000 86 01      ldaa #1", 0, 0x8000},
        {0, "        ; comment", 0, std::nullopt},
        {1, "0010 86 01", 0x8000, 0x8010},
        {0, "0000 00", 0x10, 0x0010},
        {0, "8000", 0, std::nullopt},
        {0, "ffffffff 00", 0, std::nullopt},
        {0, "7fffffff 00", 1, std::nullopt},     // the sum leaves the 32-bit range
        {2, "0005 8000 86 01", 0x1234, 0x8000},  // line number 5, no offset
        {2, "0005 8000", 0, std::nullopt},
        {2, "0015 0100                    RAM      EQU  $0100", 0, std::nullopt},
        {2, "     f6 9b", 0, std::nullopt},
        {3, "  25 0000 C6 08       \tBUBSORT:\tldab\t#8", 0xF000, 0xF000},
        {3, "  44 0026 26 DA       \t\tbne\tNXTPASS", 0xF000, 0xF026},
        {3, "1000 03e7 01          \t\tnop", 0, 0x03E7},
        {3, "10000 03e8 01          \t\tnop", 0, 0x03E8},  // a wider line number
        {3, "  22      E6 1B F6 9B ", 0, std::nullopt},    // continuation
        {3, "  14                 \t", 0, std::nullopt},
        {3, "   7 ???? 00 00", 0, std::nullopt},
        {3, "M68HC11 GAS  bsort.gnu.s \t\t\tpage 1", 0, std::nullopt},
        {3, "\fM68HC11 GAS  bsort.gnu.s \t\t\tpage 2", 0, std::nullopt},
        {3, "  9 0000 8E", 0, std::nullopt},  // address not in column 5
        {3, "   9 0000", 0, std::nullopt},    // no code byte
        {3, "   9 0000 8", 0, std::nullopt},
        {4, "8000 86 01", 0, std::nullopt},
    };
    for (const LineCase& c : cases)
        EXPECT_EQ(ListingFormat::LineAddress(c.dialect, c.line, c.offset), c.address)
            << "dialect " << c.dialect << ": \"" << c.line << '"';
}

TEST(ListingFormat, OffsetText) {
    EXPECT_EQ(ListingFormat::OffsetFromText("8000"), 0x8000);
    EXPECT_EQ(ListingFormat::OffsetFromText("zz"), 0);
    EXPECT_EQ(ListingFormat::OffsetFromText(""), 0);
}

}  // namespace
