// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "program/LoadProblem.h"
#include "program/LineTable.h"
#include "program/SymbolTable.h"

// What a linked m68hc11-elf executable holds for the simulator: the bytes of
// its loadable segments at their load addresses, its entry point, its symbol
// table and, when it was assembled with DWARF, its source lines. The reader
// is the only place that knows about ELF and DWARF.
struct SMemoryBlock {
    uint16_t address = 0;
    std::vector<uint8_t> bytes;  // never runs past 0xFFFF
};

struct SProgramImage {
    std::vector<SMemoryBlock> blocks;  // in program-header order
    std::optional<uint16_t> entry;
    CSymbolTable symbols;
    CLineTable lines;
};

namespace ElfLoader {

// Files above this size are refused without being read.
constexpr size_t kMaxFileSize = 16u << 20;

// Whether the bytes begin with the four-byte ELF magic.
bool HasElfMagic(const uint8_t* data, size_t size);
// Whether the file can be opened and begins with the ELF magic.
bool IsElfFile(const std::string& path);

// Reads an executable held in memory. True when the header, every loadable
// segment and the symbol table were well formed; problems carry line 0 and
// say where in the file they are. A segment with a problem is left out of
// the image; the rest is kept. A damaged debug line table only costs the
// source lines (a problem, but the result stays true).
bool Read(const uint8_t* data, size_t size, SProgramImage& image,
          std::vector<S19Problem>* problems = nullptr);
// The same for a file on disk.
bool ReadFile(const std::string& path, SProgramImage& image,
              std::vector<S19Problem>* problems = nullptr);

}  // namespace ElfLoader
