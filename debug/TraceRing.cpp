#include "debug/TraceRing.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/Hc11Cpu.h"
#include "debug/Disassembler.h"
#include "program/SymbolTable.h"

void CTraceRing::SetCapacity(size_t capacity) {
    ring.assign(capacity ? capacity : 1, STraceEntry{});
    Clear();
}

void CTraceRing::Record(const CHc11Cpu& cpu) {
    STraceEntry& e = ring[next];
    e.cycle = cpu.cycleCount;
    e.pc = cpu.PC;
    e.a = cpu.A;
    e.b = cpu.B;
    e.ccr = cpu.CCR;
    e.x = cpu.X;
    e.y = cpu.Y;
    e.sp = cpu.SP;
    // Straight from storage where the page is plain memory (the common case,
    // once a step), else byte by byte as a tool reads.
    if (const StorageByte* code = cpu.memory.ReadableBytes(cpu.PC, unsigned(e.code.size())))
        std::memcpy(e.code.data(), code, e.code.size());
    else
        for (unsigned i = 0; i < e.code.size(); ++i)
            e.code[i] = cpu.memory.View(uint16_t(cpu.PC + i));
    next = next + 1 == ring.size() ? 0 : next + 1;
    if (count < ring.size()) ++count;
}

void CTraceRing::CopyTo(std::vector<STraceEntry>& out) const {
    const size_t first = (next + ring.size() - count) % ring.size();
    const size_t tail = std::min(count, ring.size() - first);
    out.assign(ring.begin() + ptrdiff_t(first), ring.begin() + ptrdiff_t(first + tail));
    out.insert(out.end(), ring.begin(), ring.begin() + ptrdiff_t(count - tail));
}

std::string CTraceRing::Line(const STraceEntry& e, const CSymbolTable* symbols) {
    const SDisassembly d = Disassemble(e.pc, e.code, symbols);
    const std::string name = symbols ? symbols->Describe(e.pc) : std::string();
    char text[160];
    std::snprintf(text, sizeof text,
                  "%10u %04X %-14s %-24s A=%02X B=%02X X=%04X Y=%04X SP=%04X CCR=%02X", e.cycle,
                  e.pc, name.c_str(), d.Text().c_str(), e.a, e.b, e.x, e.y, e.sp, e.ccr);
    return text;
}
