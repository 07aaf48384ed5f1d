// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CTraceRing::Record, for the simulation worker's step to inline.

#include <cstring>

#include "core/Hc11Cpu.h"
#include "debug/TraceRing.h"

inline void CTraceRing::Record(const CHc11Cpu& cpu) {
    STraceEntry& e = storage[next];
    e.cycle = cpu.eClockTotal.Now();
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
        [[likely]]
        std::memcpy(e.code.data(), code, e.code.size());
    else
        for (unsigned i = 0; i < e.code.size(); ++i)
            e.code[i] = cpu.memory.View(uint16_t(cpu.PC + i));
    if (++next == capacity) [[unlikely]] {
        next = 0;
        full = true;
    }
}
