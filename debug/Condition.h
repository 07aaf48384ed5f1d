// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CHc11Cpu;
class CSymbolTable;

// The condition of a breakpoint: a register or a memory byte compared with a
// number, as typed: "A==0x41", "[0x0040]>3", "X != $1000", "[flag]==0".
struct SCondition {
    enum class Operand : uint8_t { A, B, D, X, Y, SP, PC, CCR, Memory };
    enum class Compare : uint8_t { Equal, NotEqual, Less, LessEqual, Greater, GreaterEqual };
    Operand operand = Operand::A;
    uint16_t address = 0;  // Memory only
    Compare compare = Compare::Equal;
    uint16_t value = 0;

    // True when it holds for the machine now. Memory is read with View.
    bool Holds(const CHc11Cpu& cpu) const;
};

// Reads a condition; numbers are decimal, or hexadecimal with "0x" or "$";
// a memory address may be a symbol. On failure `error` says what is wrong.
std::optional<SCondition> ParseCondition(std::string_view text, const CSymbolTable* symbols,
                                         std::string& error);
