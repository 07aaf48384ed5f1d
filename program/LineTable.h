// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

// Source lines of a program, from a DWARF line table: which line of which
// source file an address was assembled from.
struct SSourceLine {
    uint16_t address = 0;
    uint32_t file = 0;  // index into Files()
    uint32_t line = 0;  // 1-based
};

class CLineTable {
public:
    void Clear() {
        files.clear();
        fileIndex.clear();
        lines.clear();
        ends.clear();
        sorted = true;
    }
    // Returns the index of the file, adding it if new.
    uint32_t AddFile(const std::string& path);
    void Add(uint16_t address, uint32_t file, uint32_t line);
    // The end of a sequence of rows: the address after its last instruction
    // (up to 0x10000).
    void AddEnd(uint32_t address);

    bool Empty() const { return lines.empty(); }
    const std::vector<std::string>& Files() const { return files; }
    // The row for exactly this address (the first instruction's row wins), or
    // nullptr.
    const SSourceLine* At(uint16_t address) const;
    // The row whose instructions hold the address: the last row at or before
    // it with no sequence's end between the two (a table without ends has
    // its last row cover the rest of memory), or nullptr.
    const SSourceLine* Covering(uint16_t address) const;
    // The lowest address assembled from the line, or nothing.
    std::optional<uint16_t> AddressOf(uint32_t file, uint32_t line) const;
    // Every row, by address (rows of one address in the order added).
    const std::vector<SSourceLine>& Rows() const {
        Sort();
        return lines;
    }

private:
    std::vector<std::string> files;
    std::unordered_map<std::string, uint32_t> fileIndex;  // of files
    mutable std::vector<SSourceLine> lines;
    mutable std::vector<uint32_t> ends;
    mutable bool sorted = true;
    void Sort() const;
};
