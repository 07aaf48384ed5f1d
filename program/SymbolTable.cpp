// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/SymbolTable.h"

#include <algorithm>

#include "program/HexField.h"

void CSymbolTable::Clear() {
    symbols.clear();
    byName.clear();
    byAddress.clear();
    sorted = true;
    ++generation;
}

void CSymbolTable::Add(std::string name, uint16_t address) {
    if (name.empty() || byName.count(name)) return;
    byName.emplace(name, symbols.size());
    symbols.push_back({std::move(name), address});
    sorted = false;
    ++generation;
}

std::optional<uint16_t> CSymbolTable::Find(std::string_view name) const {
    const auto it = byName.find(std::string(name));
    if (it == byName.end()) return std::nullopt;
    return symbols[it->second].address;
}

void CSymbolTable::Sort() const {
    if (sorted) return;
    byAddress.resize(symbols.size());
    for (size_t i = 0; i < symbols.size(); ++i)
        byAddress[i] = i;
    std::stable_sort(byAddress.begin(), byAddress.end(), [this](size_t a, size_t b) {
        return symbols[a].address < symbols[b].address;
    });
    sorted = true;
}

const std::string* CSymbolTable::NameAt(uint16_t address) const {
    Sort();
    const auto it =
        std::lower_bound(byAddress.begin(), byAddress.end(), address,
                         [this](size_t i, uint16_t a) { return symbols[i].address < a; });
    if (it == byAddress.end() || symbols[*it].address != address) return nullptr;
    return &symbols[*it].name;
}

std::string CSymbolTable::Describe(uint16_t address, uint16_t maxOffset) const {
    Sort();
    auto it = std::upper_bound(byAddress.begin(), byAddress.end(), address,
                               [this](uint16_t a, size_t i) { return a < symbols[i].address; });
    if (it == byAddress.begin()) return {};
    const uint16_t base = symbols[*(it - 1)].address;
    // The first name at that address.
    while (it != byAddress.begin() && symbols[*(it - 1)].address == base)
        --it;
    const SSymbol& s = symbols[*it];
    const unsigned offset = unsigned(address - s.address);
    if (offset == 0) return s.name;
    if (offset > maxOffset) return {};
    static const char kDigits[] = "0123456789ABCDEF";
    std::string hex;
    for (unsigned v = offset; v; v >>= 4)
        hex.insert(hex.begin(), kDigits[v & 15]);
    return s.name + "+$" + hex;
}

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// A whole hexadecimal number with an optional "$" or "0x" in front.
std::optional<uint32_t> Hex(std::string_view s) {
    const auto v = HexField::Read(s, {.dollar = true, .whole = true, .maxDigits = 8});
    if (!v) return std::nullopt;
    return uint32_t(*v);
}

}  // namespace

std::optional<uint16_t> ParseAddress(std::string_view text, const CSymbolTable* symbols) {
    text = Trim(text);
    if (text.empty()) return std::nullopt;
    // A symbol first: "add" or "dead" may be labels as well as numbers.
    if (symbols) {
        if (auto a = symbols->Find(text)) return a;
        const size_t sign = text.find_last_of("+-");
        if (sign != std::string_view::npos && sign > 0) {
            const auto base = symbols->Find(Trim(text.substr(0, sign)));
            const auto off = Hex(Trim(text.substr(sign + 1)));
            if (base && off) {
                const int64_t v = text[sign] == '+' ? int64_t(*base) + *off : int64_t(*base) - *off;
                if (v < 0 || v > 0xFFFF) return std::nullopt;
                return uint16_t(v);
            }
        }
    }
    const auto v = Hex(text);
    if (!v || *v > 0xFFFF) return std::nullopt;
    return uint16_t(*v);
}
