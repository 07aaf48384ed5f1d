// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/LineTable.h"

#include <algorithm>

uint32_t CLineTable::AddFile(const std::string& path) {
    const auto [it, added] = fileIndex.try_emplace(path, uint32_t(files.size()));
    if (added) files.push_back(path);
    return it->second;
}

void CLineTable::Add(uint16_t address, uint32_t file, uint32_t line) {
    lines.push_back({address, file, line});
    sorted = false;
}

void CLineTable::AddEnd(uint32_t address) {
    ends.push_back(address);
    sorted = false;
}

void CLineTable::Sort() const {
    if (sorted) return;
    std::sort(ends.begin(), ends.end());
    std::stable_sort(lines.begin(), lines.end(), [](const SSourceLine& a, const SSourceLine& b) {
        return a.address < b.address;
    });
    sorted = true;
}

const SSourceLine* CLineTable::At(uint16_t address) const {
    Sort();
    const auto it =
        std::lower_bound(lines.begin(), lines.end(), address,
                         [](const SSourceLine& l, uint16_t a) { return l.address < a; });
    if (it == lines.end() || it->address != address) return nullptr;
    return &*it;
}

const SSourceLine* CLineTable::Covering(uint16_t address) const {
    Sort();
    auto it = std::upper_bound(lines.begin(), lines.end(), address,
                               [](uint16_t a, const SSourceLine& l) { return a < l.address; });
    if (it == lines.begin()) return nullptr;
    const SSourceLine* row = &*--it;
    // The first row of that address.
    while (it != lines.begin() && (it - 1)->address == row->address)
        row = &*--it;
    const auto end = std::upper_bound(ends.begin(), ends.end(), uint32_t(row->address));
    if (end != ends.end() && *end <= address) return nullptr;
    return row;
}

std::optional<uint16_t> CLineTable::AddressOf(uint32_t file, uint32_t line) const {
    Sort();
    for (const SSourceLine& l : lines)
        if (l.file == file && l.line == line) return l.address;
    return std::nullopt;
}
