// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/TraceWriter.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>

#include "core/Hc11Cpu.h"
#include "debug/Disassembler.h"
#include "program/LineTable.h"

namespace {

// Two hexadecimal digits of each byte value.
constexpr std::array<char, 512> kHexPairs = [] {
    std::array<char, 512> t{};
    constexpr char kDigits[] = "0123456789ABCDEF";
    for (unsigned v = 0; v < 256; ++v) {
        t[2 * v] = kDigits[v >> 4];
        t[2 * v + 1] = kDigits[v & 15];
    }
    return t;
}();

void Hex2(char* p, unsigned v) {
    std::memcpy(p, &kHexPairs[2 * (v & 0xFF)], 2);
}

void Hex4(char* p, unsigned v) {
    Hex2(p, v >> 8);
    Hex2(p + 2, v);
}

// The registers between the step number and the cycle count, at fixed places.
constexpr char kRegisters[] = " PC=.... A=.. B=.. X=.... Y=.... SP=.... CCR=.. CYC=";
constexpr size_t kRegistersLength = sizeof kRegisters - 1;

char* Registers(char* p, const CHc11Cpu& cpu) {
    std::memcpy(p, kRegisters, kRegistersLength);
    Hex4(p + 4, cpu.PC);
    Hex2(p + 11, cpu.A);
    Hex2(p + 16, cpu.B);
    Hex4(p + 21, cpu.X);
    Hex4(p + 28, cpu.Y);
    Hex4(p + 36, cpu.SP);
    Hex2(p + 45, cpu.CCR);
    return p + kRegistersLength;
}

std::array<uint8_t, 5> Bytes(uint64_t code) {
    std::array<uint8_t, 5> bytes{};
    for (unsigned i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(code >> (8 * i));
    return bytes;
}

// The longest operands that are never cut: a line holds 190 characters
// before its newline, the registers with a step number and a cycle count of
// 20 digits each take 92 of them, a space, the mnemonic and a space 7 more.
constexpr size_t kUncutOperands = 190 - 92 - 7;

}  // namespace

CTraceWriter::CTraceWriter(COutputFile& out_, const CSymbolTable* symbols_)
    : out(out_),
      symbols(symbols_),
      entries(new SEntry[kEntries]),
      buffer(new char[kBlock + kLongestLine]) {}

CTraceWriter::~CTraceWriter() = default;

void CTraceWriter::SetLines(const CLineTable* table) {
    lines = table && !table->Empty() ? table : nullptr;
    fileNames.clear();
    for (size_t i = 0; i < kEntries; ++i)
        entries[i].valid = false;
    if (!lines) return;
    for (const std::string& path : lines->Files())
        fileNames.push_back(path.substr(path.find_last_of('/') + 1));
}

void CTraceWriter::Flush() {
    if (used) out.Write(buffer.get(), used);
    used = 0;
}

// The text after the cycle count as the line had it when it was written all
// at once: " MNEMONIC OPERANDS FILE:LINE\n", operands cut to the room the line
// had left (only past kUncutOperands characters, never in an entry).
bool CTraceWriter::MakeText(uint16_t pc, uint64_t code, SEntry& e) {
    const SDisassembly d = Disassemble(pc, Bytes(code), symbols);
    tail.clear();
    tail += ' ';
    tail += d.mnemonic;
    const bool uncut = d.operands.size() <= kUncutOperands;
    if (!d.operands.empty()) {
        tail += ' ';
        tail += d.operands;
    }
    if (lines) {
        if (const SSourceLine* at = lines->Covering(pc); at && at->file < fileNames.size()) {
            tail += ' ';
            tail += fileNames[at->file];
            tail += ':';
            tail += std::to_string(at->line);
        }
    }
    tail += '\n';
    e.valid = uncut && tail.size() <= SEntry::kText;
    if (!e.valid) return false;
    e.pc = pc;
    e.code = code;
    e.textLength = uint8_t(tail.size());
    std::memcpy(e.text.data(), tail.data(), tail.size());
    return true;
}

uint64_t CTraceWriter::CodeAt(const CHc11Cpu& cpu, uint16_t pc) {
    uint64_t code = 0;
    if constexpr (std::endian::native == std::endian::little) {
        if (const StorageByte* c = cpu.memory.ReadableBytes(pc, 5)) [[likely]] {
            std::memcpy(&code, c, 5);
            return code;
        }
    }
    for (unsigned i = 0; i < 5; ++i) {
        const uint16_t a = uint16_t(pc + i);
        const StorageByte* r = cpu.memory.ReadableByte(a);
        code |= uint64_t(r ? uint8_t(*r) : cpu.memory.View(a)) << (8 * i);
    }
    return code;
}

// A line whose text does not fit an entry, made as it always was: the
// operands cut to the room left in 190 characters, the file name whole.
void CTraceWriter::SlowTail(const char* head, size_t headLength, uint16_t pc, uint64_t code) {
    const SDisassembly d = Disassemble(pc, Bytes(code), symbols);
    std::string text(head, headLength);
    text += ' ';
    text += d.mnemonic;
    if (!d.operands.empty()) {
        text += ' ';
        const size_t room = 190 - std::min<size_t>(text.size(), 190);
        text.append(d.operands, 0, std::min(d.operands.size(), room));
    }
    if (lines) {
        if (const SSourceLine* at = lines->Covering(pc); at && at->file < fileNames.size()) {
            text += ' ';
            text += fileNames[at->file];
            text += ':';
            text += std::to_string(at->line);
        }
    }
    text += '\n';
    Flush();
    out.Write(text);
}

void CTraceWriter::Line(uint64_t step, const CHc11Cpu& cpu, uint64_t cycles) {
    if (used >= kBlock) [[unlikely]]
        Flush();
    char* const line = buffer.get() + used;
    char* p = stepText.Put(line, step);
    p = Registers(p, cpu);
    p = cycleText.Put(p, cycles);

    // The entry holds the text while the instruction's bytes are the same.
    const uint16_t pc = cpu.PC;
    const uint64_t code = CodeAt(cpu, pc);
    SEntry& e = entries[pc & (kEntries - 1)];
    if (!(e.valid && e.pc == pc && e.code == code) && !MakeText(pc, code, e)) [[unlikely]] {
        SlowTail(line, size_t(p - line), pc, code);
        return;
    }
    std::memcpy(p, e.text.data(), SEntry::kText);
    used = size_t(p + e.textLength - buffer.get());
}
