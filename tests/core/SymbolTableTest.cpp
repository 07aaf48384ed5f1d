// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "program/LineTable.h"
#include "program/SymbolTable.h"

namespace {

CSymbolTable Table() {
    CSymbolTable t;
    t.Add("start", 0xC000);
    t.Add("loop", 0xC010);
    t.Add("again", 0xC010);
    t.Add("add", 0x0040);
    t.Add("start", 0xD000);  // a second definition is ignored
    return t;
}

TEST(SymbolTable, DescribesAddressesByNearestSymbolBelow) {
    const CSymbolTable t = Table();
    EXPECT_EQ(t.Size(), 4u);
    EXPECT_EQ(t.Describe(0xC000), "start");
    EXPECT_EQ(t.Describe(0xC00F), "start+$F");
    EXPECT_EQ(t.Describe(0xC010), "loop");  // first name at the address
    EXPECT_EQ(t.Describe(0xC110), "loop+$100");
    EXPECT_EQ(t.Describe(0xC111), "");  // beyond the default reach
    EXPECT_EQ(t.Describe(0x0010), "");  // nothing below
    ASSERT_NE(t.NameAt(0xC010), nullptr);
    EXPECT_EQ(*t.NameAt(0xC010), "loop");
    EXPECT_EQ(t.NameAt(0xC011), nullptr);
}

TEST(SymbolTable, ParsesTypedAddresses) {
    const CSymbolTable t = Table();
    struct Case {
        const char* text;
        std::optional<uint16_t> want;
    } cases[] = {
        {"C000", 0xC000},       {"$c000", 0xC000},  {"0xC000", 0xC000},
        {"  loop ", 0xC010},    {"loop+4", 0xC014}, {"loop + $10", 0xC020},
        {"start-0x10", 0xBFF0}, {"add", 0x0040},    {"ad", 0x00AD},
        {"10000", {}},          {"", {}},           {"$", {}},
        {"nosuch", {}},         {"loop+zz", {}},    {"start-$C001", {}},
        {"C00G", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ParseAddress(c.text, &t), c.want) << c.text;
    EXPECT_EQ(ParseAddress("add", nullptr), 0x0ADD);
}

TEST(LineTable, FindsRowsAndAddresses) {
    CLineTable l;
    const uint32_t f = l.AddFile("prog.s");
    EXPECT_EQ(l.AddFile("prog.s"), f);
    l.Add(0x8004, f, 7);
    l.Add(0x8000, f, 5);
    l.Add(0x8004, f, 8);
    ASSERT_NE(l.At(0x8004), nullptr);
    EXPECT_EQ(l.At(0x8004)->line, 7u);
    EXPECT_EQ(l.At(0x8001), nullptr);
    EXPECT_EQ(l.AddressOf(f, 5), 0x8000);
    EXPECT_EQ(l.AddressOf(f, 6), std::nullopt);
}

// The row that holds an address runs to the next row or its sequence's end.
TEST(LineTable, CoveringRunsToTheNextRowOrTheSequenceEnd) {
    CLineTable l;
    const uint32_t f = l.AddFile("prog.c");
    l.Add(0x8004, f, 7);
    l.Add(0x8000, f, 5);
    l.Add(0x8004, f, 8);
    l.AddEnd(0x8008);
    l.Add(0x9000, f, 20);
    l.AddEnd(0x9002);
    const struct {
        uint16_t address;
        uint32_t line;  // 0: none
    } cases[] = {{0x7FFF, 0}, {0x8000, 5}, {0x8003, 5},  {0x8004, 7},  {0x8007, 7},
                 {0x8008, 0}, {0x8FFF, 0}, {0x9000, 20}, {0x9001, 20}, {0x9002, 0}};
    for (const auto& c : cases) {
        const SSourceLine* row = l.Covering(c.address);
        EXPECT_EQ(row ? row->line : 0u, c.line) << std::hex << c.address;
    }
}

}  // namespace
