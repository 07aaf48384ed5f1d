// SPDX-License-Identifier: GPL-3.0-or-later
// The one hexadecimal reader and the syntaxes of its callers.

#include "program/HexField.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(HexField, DigitsOfEveryCase) {
    const std::string digits = "0123456789abcdefABCDEF";
    for (size_t i = 0; i < digits.size(); ++i)
        EXPECT_EQ(HexField::HexDigit(digits[i]), int(i < 16 ? i : i - 6)) << digits[i];
    for (char c : {'g', 'G', 'x', ' ', '/', ':', '@', '`', '\0', '$', '-'})
        EXPECT_EQ(HexField::HexDigit(c), -1) << int(c);
}

// Formatted input's "%x": what is read, and where the field ends.
TEST(HexField, FormattedFieldsEndAtTheFirstOtherCharacter) {
    struct Case {
        const char* text;
        std::optional<int32_t> value;
        size_t end;
    };
    const Case cases[] = {
        {"1f", 0x1F, 2},
        {"  \t\n1F rest", 0x1F, 6},
        {"-10", -0x10, 3},
        {"+0x7fffffff", 0x7FFFFFFF, 11},
        {"-0x80000000", INT32_MIN, 11},
        {"0x80000000", std::nullopt, 0},  // out of range: not read
        {"0xg", 0, 1},                    // the 0 is the field, x ends it
        {"0x", 0, 1},
        {"x1", std::nullopt, 0},
        {"- 1", std::nullopt, 0},
        {"", std::nullopt, 0},
        {"$10", std::nullopt, 0},
        {"123456789abcdef0123", std::nullopt, 0},  // far out of range, no wrap
    };
    for (const Case& c : cases) {
        size_t pos = 0;
        EXPECT_EQ(HexField::ScanFormatted(c.text, pos), c.value) << c.text;
        EXPECT_EQ(pos, c.end) << c.text;
    }
    // A second field starts where the first ended.
    const std::string two = "10 -2";
    size_t pos = 0;
    EXPECT_EQ(HexField::ScanFormatted(two, pos), 0x10);
    EXPECT_EQ(HexField::ScanFormatted(two, pos), -2);
    EXPECT_EQ(pos, two.size());
}

TEST(HexField, AddressesLenientAndStrict) {
    struct Case {
        const char* text;
        std::optional<uint16_t> lenient, strict;
    };
    const Case cases[] = {
        {"F029", 0xF029, 0xF029},
        {"0xffff", 0xFFFF, 0xFFFF},
        {"0", 0, 0},
        {" 8000", 0x8000, std::nullopt},
        {"8000 trailing", 0x8000, std::nullopt},
        {"-0", 0, std::nullopt},
        {"-1", std::nullopt, std::nullopt},
        {"10000", std::nullopt, std::nullopt},
        {"0x10000", std::nullopt, std::nullopt},
        {"00001", 1, std::nullopt},  // strict takes at most four digits
        {"0x", 0, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {"zz", std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(HexField::ReadAddress(c.text), c.lenient) << c.text;
        EXPECT_EQ(HexField::ReadStrictAddress(c.text), c.strict) << c.text;
    }
}

TEST(HexField, DollarPrefixAndDigitLimit) {
    const HexField::Syntax typed = {.dollar = true, .whole = true, .maxDigits = 8};
    EXPECT_EQ(HexField::Read("$1F", typed), 0x1F);
    EXPECT_EQ(HexField::Read("0x1F", typed), 0x1F);
    EXPECT_EQ(HexField::Read("FFFFFFFF", typed), 0xFFFFFFFF);
    EXPECT_EQ(HexField::Read("100000000", typed), std::nullopt);
    EXPECT_EQ(HexField::Read("$", typed), std::nullopt);
    EXPECT_EQ(HexField::Read("$0x1", typed), std::nullopt);  // one prefix only
    EXPECT_EQ(HexField::Read("$-1", typed), std::nullopt);
}

}  // namespace
