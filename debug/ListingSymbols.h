// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CSymbolTable;

// Reads the labels of an assembler listing into a symbol table, in the
// dialects of the code view (ListingFormat), with the same addresses the code
// view gives the lines:
//   "as6811", "GCC", "GNU as": the first source token of a line ending in ':'
//     ("loop:", "start::"), or the name of an equate ("RAM = 0x0100") with
//     the value the line carries as its address or, where it shows none, a
//     plain number after the "=";
//   "AS11M": a name in the first column of the source field ("LOOP  LDAA"),
//     including equates ("RAM  EQU  $0100") whose value the line shows.
// A label on a line without an address names the next line that has one.
class CListingSymbolReader {
public:
    CListingSymbolReader(int dialect, int32_t offset, CSymbolTable& symbols);
    void Line(std::string_view line);

private:
    void Add(std::string_view name, int32_t address);
    void SourceColumnFrom(std::string_view line);

    int dialect;
    int32_t offset;
    CSymbolTable& symbols;
    std::string pending;       // a label still waiting for its address
    size_t sourceColumn = 29;  // AS11M: where the source text starts
    bool columnKnown = false;
};

// The whole file; false with `error` set when it cannot be read.
bool LoadListingSymbols(const std::string& path, int dialect, int32_t offset, CSymbolTable& symbols,
                        std::string& error);
