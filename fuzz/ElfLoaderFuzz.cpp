// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target for the ELF reader: any bytes, read as an executable,
// must give an image or problems, never a crash or a read past the buffer.
// Seeds: the test programs, assembled and linked with line tables (scripts/fuzz).
#include <cstddef>
#include <cstdint>
#include <vector>

#include "program/ElfLoader.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A buffer of exactly the input's size, so that the sanitizer sees an
    // overread at once.
    std::vector<uint8_t> bytes(data, data + size);
    SProgramImage image;
    std::vector<S19Problem> problems;
    const bool clean = ElfLoader::Read(bytes.data(), bytes.size(), image, &problems);
    if (!clean && problems.empty()) __builtin_trap();  // a refusal always says why
    // Blocks stay inside the address space and never overlap (two segments
    // may share file bytes, so their total may exceed the input's size).
    std::vector<bool> taken(0x10000);
    for (const SMemoryBlock& b : image.blocks) {
        if (b.address + b.bytes.size() > 0x10000) __builtin_trap();
        for (size_t i = 0; i < b.bytes.size(); ++i) {
            if (taken[b.address + i]) __builtin_trap();
            taken[b.address + i] = true;
        }
    }
    // What the consumers ask of the tables.
    for (const SSymbol& s : image.symbols.All())
        (void)image.symbols.Describe(s.address);
    for (const SSourceLine& l : image.lines.Rows())
        if (!image.lines.At(l.address) || l.file >= image.lines.Files().size()) __builtin_trap();
    return 0;
}
