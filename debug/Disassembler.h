// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "debug/OpcodeMap.h"

class CSymbolTable;

// One decoded instruction in Motorola syntax: "LDAA $10,X",
// "BRSET $05,X #$80 $C012", "FCB $41" for a byte no page defines.
struct SDisassembly {
    uint16_t address = 0;
    uint8_t length = 1;  // 1..5 bytes
    std::array<uint8_t, 5> bytes{};
    uint8_t cycles = 0;  // 0 for illegal bytes and TEST
    bool legal = false;
    OperandForm form = OperandForm::Illegal;
    std::string mnemonic;  // "LDAA", "FCB"
    std::string operands;  // "$10,X", may be empty
    // Where a branch, BSR, JMP or JSR goes when its address is fixed.
    std::optional<uint16_t> target;

    std::string Text() const { return operands.empty() ? mnemonic : mnemonic + " " + operands; }
    // The code bytes as "18 1E 05 80 F6".
    std::string BytesText() const;
};

// Decodes the instruction whose first byte is code[0], at `address`. `code`
// holds the five bytes from the address on (the longest instruction). Branch
// and jump targets with a symbol of their own are shown by name.
SDisassembly Disassemble(uint16_t address, const std::array<uint8_t, 5>& code,
                         const CSymbolTable* symbols = nullptr);

// The same, reading the bytes with read(address), which must have no side
// effects (CMemoryMap::View).
template <typename Read>
SDisassembly DisassembleAt(uint16_t address, Read&& read, const CSymbolTable* symbols = nullptr) {
    std::array<uint8_t, 5> code{};
    for (unsigned i = 0; i < code.size(); ++i)
        code[i] = read(uint16_t(address + i));
    return Disassemble(address, code, symbols);
}
