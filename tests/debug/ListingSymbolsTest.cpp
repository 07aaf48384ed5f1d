// SPDX-License-Identifier: GPL-3.0-or-later
// Labels read from the corpus listings in each dialect, held against the
// symbol table of the GNU disassembly of the same program.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "debug/ListingSymbols.h"
#include "program/SymbolTable.h"

namespace {

std::string Corpus(const std::string& name) {
    return std::string(VELMORA_CORPUS_DIR) + "/" + name;
}

// "0000f00b <LOOP>:" lines.
std::vector<std::pair<std::string, uint16_t>> ObjdumpLabels(const std::string& path) {
    std::ifstream in(path);
    std::vector<std::pair<std::string, uint16_t>> labels;
    const std::regex row(R"(^([0-9a-f]{8}) <([^>+]+)>:$)");
    std::smatch m;
    for (std::string line; std::getline(in, line);)
        if (std::regex_match(line, m, row))
            labels.emplace_back(m[2], uint16_t(std::stoul(m[1], nullptr, 16)));
    return labels;
}

CSymbolTable Load(const std::string& listing, int dialect, int32_t offset = 0) {
    CSymbolTable symbols;
    std::string error;
    EXPECT_TRUE(LoadListingSymbols(Corpus(listing), dialect, offset, symbols, error)) << error;
    return symbols;
}

TEST(ListingSymbols, EveryDialectFindsTheLabelsTheLinkerSaw) {
    struct Case {
        const char* listing;
        int dialect;
        const char* objdump;
    };
    const Case cases[] = {
        {"bsort/bsort.asx.lst", 0, "bsort/bsort.objdump.txt"},
        {"bsort/bsort.asx.rst", 1, "bsort/bsort.objdump.txt"},
        {"bsort/bsort.as11.lst", 2, "bsort/bsort.objdump.txt"},
    };
    for (const Case& c : cases) {
        const CSymbolTable symbols = Load(c.listing, c.dialect);
        const auto labels = ObjdumpLabels(Corpus(c.objdump));
        ASSERT_FALSE(labels.empty()) << c.objdump;
        int found = 0;
        for (const auto& [name, address] : labels) {
            const auto a = symbols.Find(name);
            if (!a) continue;  // objdump also shows section and linker names
            EXPECT_EQ(*a, address) << c.listing << " " << name;
            ++found;
        }
        EXPECT_GE(found * 10, int(labels.size()) * 8)
            << c.listing << ": " << found << " of " << labels.size();
    }
}

TEST(ListingSymbols, SectionsEquatesAndLabelsAlone) {
    // One section with .org: the listing's addresses are the run addresses.
    const CSymbolTable abs = Load("bsort/bsort.gnuabs.lst", 3);
    EXPECT_EQ(abs.Find("BUBSORT"), 0xF000);
    EXPECT_EQ(abs.Find("NXTPASS"), 0xF002);
    EXPECT_EQ(abs.Find("CONT"), 0xF019);
    // The offset of the format dialog moves a section-relative listing.
    const CSymbolTable rel = Load("bsort/bsort.gnu.lst", 3, 0xF000);
    EXPECT_EQ(rel.Find("LOOP"), 0xF00B);
    // ASxxxx equates carry their value; AS11 EQU lines too.
    EXPECT_EQ(Load("bsort/bsort.asx.lst", 0).Find("ROM"), 0xF000);
    EXPECT_EQ(Load("bsort/bsort.as11.lst", 2).Find("STACKTOP"), 0x00FF);
    EXPECT_EQ(Load("bsort/bsort.as11.lst", 2).Find("LOOP"), 0xF00B);

    // The linked ASxxxx listing of the monitor (its S-records carry no names).
    const CSymbolTable buffalo = Load("buffalo25/buf25.rst", 0);
    EXPECT_EQ(buffalo.Find("buffalo"), 0xE000);
    EXPECT_EQ(buffalo.Find("ustack"), 0x004A);
    EXPECT_EQ(buffalo.Find("combuff"), 0x008C);
    EXPECT_GT(buffalo.Size(), 300u);

    CSymbolTable t;
    CListingSymbolReader r(3, 0, t);
    r.Line("  10                 \tlonely:");
    r.Line("  11                 \t* a comment: not a label");
    r.Line("  12 C000 86 01      \t\tldaa\t#1\t; note: no label");
    r.Line("  13 C002 20 FE      \there:\tbra\there");
    EXPECT_EQ(t.Find("lonely"), 0xC000);
    EXPECT_EQ(t.Find("here"), 0xC002);
    EXPECT_EQ(t.Size(), 2u);
}

TEST(ListingSymbols, UnreadableFileIsAnError) {
    CSymbolTable t;
    std::string error;
    EXPECT_FALSE(LoadListingSymbols("/nonexistent/x.lst", 0, 0, t, error));
    EXPECT_NE(error.find("/nonexistent/x.lst"), std::string::npos);
    EXPECT_TRUE(t.Empty());
}

}  // namespace
