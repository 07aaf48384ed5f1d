// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The instruction set as tools see it: for every byte of the four opcode
// pages its mnemonic, operand form and cycle count (the reference manual's
// figures; the tests hold them against the processor's own bus cycles).
enum class OperandForm : uint8_t {
    Illegal,
    Prefix,  // 0x18, 0x1A, 0xCD on page 1
    Inherent,
    Immediate8,
    Immediate16,
    Direct,
    Extended,
    IndexedX,
    IndexedY,
    Relative,
    BitDirect,  // BSET/BCLR: address, mask
    BitIndexedX,
    BitIndexedY,
    BranchBitDirect,  // BRSET/BRCLR: address, mask, offset
    BranchBitIndexedX,
    BranchBitIndexedY,
};

struct SOpcodeInfo {
    const char* mnemonic = nullptr;  // null for illegal bytes and prefixes
    OperandForm form = OperandForm::Illegal;
    uint8_t cycles = 0;  // 0 where the manual gives none (TEST)
};

namespace OpcodeMap {

// Page 0 is the unprefixed page; 1, 2 and 3 follow the prefixes 0x18, 0x1A
// and 0xCD.
constexpr int kPages = 4;
const SOpcodeInfo& Info(int page, uint8_t opcode);
// The page a prefix byte opens, or 0 for any other byte.
int PageOfPrefix(uint8_t byte);
uint8_t PrefixOfPage(int page);
// Bytes after the opcode (and prefix).
int OperandBytes(OperandForm form);

}  // namespace OpcodeMap
