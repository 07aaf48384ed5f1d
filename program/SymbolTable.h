// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

// The names of a program's addresses, from a listing's labels or an ELF
// symbol table. Every place that shows an address asks Describe; every place
// where one is typed reads it with ParseAddress.
struct SSymbol {
    std::string name;
    uint16_t address = 0;
};

class CSymbolTable {
public:
    void Clear();
    // A name defined twice keeps its first address; an address with several
    // names shows the first one added.
    void Add(std::string name, uint16_t address);

    bool Empty() const { return symbols.empty(); }
    // Changes with every Clear and Add: a copy with the same generation
    // holds the same names.
    uint64_t Generation() const { return generation; }
    size_t Size() const { return symbols.size(); }
    // In the order they were added.
    const std::vector<SSymbol>& All() const { return symbols; }

    std::optional<uint16_t> Find(std::string_view name) const;
    // The name defined exactly at the address, or nullptr.
    const std::string* NameAt(uint16_t address) const;
    // "name" at a symbol's own address, "name+$1A" within maxOffset bytes
    // above the nearest symbol below it, otherwise empty.
    std::string Describe(uint16_t address, uint16_t maxOffset = 0x100) const;

private:
    std::vector<SSymbol> symbols;
    uint64_t generation = 0;
    std::unordered_map<std::string, size_t> byName;
    // Index of the first symbol at each address, sorted by address.
    mutable std::vector<size_t> byAddress;
    mutable bool sorted = true;
    void Sort() const;
};

// An address as a user types it: hexadecimal ("C000", "$C000", "0xC000"), a
// symbol, or a symbol with a hexadecimal offset ("loop+4", "table-$10").
// Surrounding blanks are ignored; anything else, or a result outside 16 bits,
// is nothing.
std::optional<uint16_t> ParseAddress(std::string_view text, const CSymbolTable* symbols);
