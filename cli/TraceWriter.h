// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cli/DecimalCounter.h"
#include "cli/OutputFile.h"

class CHc11Cpu;
class CLineTable;
class CSymbolTable;

// One line per step, written before the step:
// "<n> PC=xxxx A=xx B=xx X=xxxx Y=xxxx SP=xxxx CCR=xx CYC=<cycles> <instruction>",
// the instruction disassembled ("LDAA $10,X"), its branch target by name
// where `symbols` has one, then " <file>:<line>" when the program's line
// table has a row for PC: the row at PC or the last one before it in the
// same sequence, so that every instruction of a line names it.
//
// A step costs a few dozen host instructions: the text after CYC= is kept per
// address with the instruction's bytes and made again only when they differ,
// and the lines go out in large blocks (Flush writes what is left).
class CTraceWriter {
public:
    explicit CTraceWriter(COutputFile& out_, const CSymbolTable* symbols_ = nullptr);
    ~CTraceWriter();
    CTraceWriter(const CTraceWriter&) = delete;
    CTraceWriter& operator=(const CTraceWriter&) = delete;

    // The source lines to name (null: none); the table must outlive the writer.
    void SetLines(const CLineTable* lines);
    void Line(uint64_t step, const CHc11Cpu& cpu, uint64_t cycles);
    // Hands every line written so far to the file.
    void Flush();

private:
    // The text of one address's instruction, from " " to the end of the line.
    struct SEntry {
        static constexpr size_t kText = 86;
        uint64_t code = 0;  // the five bytes from pc on, the first lowest
        uint16_t pc = 0;
        bool valid = false;
        uint8_t textLength = 0;
        std::array<char, kText> text;
    };
    static constexpr size_t kEntries = 2048;
    // Blocks of at least the output file's own buffer (1 MiB) go to the
    // file without a copy into it.
    static constexpr size_t kBlock = size_t(1) << 20;
    // The longest line a cached text makes: the registers with a 20-digit
    // step and cycle count, and the text.
    static constexpr size_t kLongestLine = 96 + SEntry::kText;

    // The text after the cycle count, made the long way; false when it does
    // not fit an entry (it is then in `tail`).
    bool MakeText(uint16_t pc, uint64_t code, SEntry& e);
    // The five bytes from pc on, as the disassembler reads them.
    static uint64_t CodeAt(const CHc11Cpu& cpu, uint16_t pc);
    void SlowTail(const char* head, size_t headLength, uint16_t pc, uint64_t code);

    COutputFile& out;
    const CSymbolTable* symbols;
    const CLineTable* lines = nullptr;
    std::vector<std::string> fileNames;  // the last part of each path
    std::unique_ptr<SEntry[]> entries;
    std::unique_ptr<char[]> buffer;
    size_t used = 0;
    std::string tail;
    CDecimalCounter stepText, cycleText;
};
