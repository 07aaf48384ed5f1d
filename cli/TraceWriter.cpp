#include "cli/TraceWriter.h"

#include <algorithm>
#include <charconv>
#include <string>

#include "core/Hc11Cpu.h"
#include "debug/Disassembler.h"
#include "program/LineTable.h"

namespace {

char* Hex(char* p, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i)
        p[i] = kDigits[value & 15], value >>= 4;
    return p + digits;
}

char* Text(char* p, const char* s) {
    while (*s)
        *p++ = *s++;
    return p;
}

}  // namespace

void CTraceWriter::SetLines(const CLineTable* table) {
    lines = table && !table->Empty() ? table : nullptr;
    fileNames.clear();
    if (!lines) return;
    for (const std::string& path : lines->Files())
        fileNames.push_back(path.substr(path.find_last_of('/') + 1));
}

void CTraceWriter::Line(uint64_t step, const CHc11Cpu& cpu, uint64_t cycles) {
    char line[192];
    char* p = std::to_chars(line, line + 20, step).ptr;
    p = Hex(Text(p, " PC="), cpu.PC, 4);
    p = Hex(Text(p, " A="), cpu.A, 2);
    p = Hex(Text(p, " B="), cpu.B, 2);
    p = Hex(Text(p, " X="), cpu.X, 4);
    p = Hex(Text(p, " Y="), cpu.Y, 4);
    p = Hex(Text(p, " SP="), cpu.SP, 4);
    p = Hex(Text(p, " CCR="), cpu.CCR, 2);
    p = Text(p, " CYC=");
    p = std::to_chars(p, p + 20, cycles).ptr;
    const SDisassembly d = DisassembleAt(
        cpu.PC, [&cpu](uint16_t a) { return cpu.memory.View(a); }, symbols);
    *p++ = ' ';
    p = Text(p, d.mnemonic.c_str());
    if (!d.operands.empty()) {
        *p++ = ' ';
        // Operands are at most a few dozen characters; a long symbol is cut.
        const std::string& ops = d.operands;
        const size_t room = size_t(line + sizeof line - 2 - p);  // and ' ', '\n'
        const size_t n = ops.size() < room ? ops.size() : room;
        p = std::copy(ops.begin(), ops.begin() + long(n), p);
    }
    if (lines) {
        if (const SSourceLine* at = lines->At(cpu.PC); at && at->file < fileNames.size()) {
            *p++ = ' ';
            out.Write(line, size_t(p - line));
            out.Write(fileNames[at->file]);
            p = line;
            *p++ = ':';
            p = std::to_chars(p, p + 12, at->line).ptr;
        }
    }
    *p++ = '\n';
    out.Write(line, size_t(p - line));
}
