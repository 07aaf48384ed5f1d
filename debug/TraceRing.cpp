// SPDX-License-Identifier: GPL-3.0-or-later
#include "debug/TraceRing.h"
#include "debug/TraceRingRecord.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "core/Hc11Cpu.h"
#include "debug/Disassembler.h"
#include "program/SymbolTable.h"

void CTraceRing::SetCapacity(size_t entries) {
    ring.assign(entries ? entries : 1, STraceEntry{});
    storage = ring.data();
    capacity = ring.size();
    Clear();
}

void CTraceRing::CopyTo(std::vector<STraceEntry>& out) const {
    const size_t count = Count();
    const size_t first = (next + ring.size() - count) % ring.size();
    const size_t tail = std::min(count, ring.size() - first);
    out.assign(ring.begin() + ptrdiff_t(first), ring.begin() + ptrdiff_t(first + tail));
    out.insert(out.end(), ring.begin(), ring.begin() + ptrdiff_t(count - tail));
}

std::string CTraceRing::Line(const STraceEntry& e, const CSymbolTable* symbols,
                             uint64_t countOffset) {
    const SDisassembly d = Disassemble(e.pc, e.code, symbols);
    const std::string name = symbols ? symbols->Describe(e.pc) : std::string();
    char text[160];
    std::snprintf(text, sizeof text,
                  "%10lld %04X %-14s %-24s A=%02X B=%02X X=%04X Y=%04X SP=%04X CCR=%02X",
                  static_cast<long long>(e.cycle + countOffset), e.pc, name.c_str(),
                  d.Text().c_str(), e.a, e.b, e.x, e.y, e.sp, e.ccr);
    return text;
}
