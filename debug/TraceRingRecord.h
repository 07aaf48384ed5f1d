// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CTraceRing::Record, for the simulation worker's step to inline.

#include <bit>
#include <cstddef>
#include <cstring>

#include "core/Hc11Cpu.h"
#include "debug/TraceRing.h"

// Once a step while the Trace window is shown, so it counts its stores: the
// registers and the code bytes are put together in two words and written
// with the cycle in three stores (on a little-endian host, where the words'
// bytes fall on the entry's fields in order).
inline void CTraceRing::Record(const CHc11Cpu& cpu) {
    CWriter(*this).Record(cpu);
}

inline void CTraceRing::CWriter::Record(const CHc11Cpu& cpu) {
    STraceEntry& e = *at;
    e.cycle = cpu.eClockTotal.Now();
    const uint16_t pc = cpu.PC;
    uint64_t code = 0;
    // Straight from storage where the page is plain memory (the common case),
    // else byte by byte as a tool reads.
    if (const StorageByte* bytes = cpu.memory.ReadableBytes(pc, 8)) [[likely]] {
        std::memcpy(&code, bytes, 8);
    } else {
        for (unsigned i = 0; i < 5; ++i)
            code |= uint64_t(cpu.memory.View(uint16_t(pc + i))) << (8 * i);
    }
    if constexpr (std::endian::native == std::endian::little) {
        const uint64_t words =
            uint64_t(pc) | uint64_t(cpu.X) << 16 | uint64_t(cpu.Y) << 32 | uint64_t(cpu.SP) << 48;
        const uint64_t bytes =
            uint64_t(cpu.A) | uint64_t(cpu.B) << 8 | uint64_t(cpu.CCR) << 16 | code << 24;
        static_assert(offsetof(STraceEntry, x) == offsetof(STraceEntry, pc) + 2 &&
                      offsetof(STraceEntry, sp) == offsetof(STraceEntry, pc) + 6 &&
                      offsetof(STraceEntry, a) == offsetof(STraceEntry, pc) + 8 &&
                      offsetof(STraceEntry, code) == offsetof(STraceEntry, a) + 3);
        std::memcpy(&e.pc, &words, 8);
        std::memcpy(&e.a, &bytes, 8);
    } else {
        e.pc = pc;
        e.x = cpu.X;
        e.y = cpu.Y;
        e.sp = cpu.SP;
        e.a = cpu.A;
        e.b = cpu.B;
        e.ccr = cpu.CCR;
        for (unsigned i = 0; i < 5; ++i)
            e.code[i] = uint8_t(code >> (8 * i));
    }
    ++at;
    if (++index == ring.capacity) [[unlikely]] {
        index = 0;
        at = ring.storage;
        ring.full = true;
    }
    ring.next = index;
}
