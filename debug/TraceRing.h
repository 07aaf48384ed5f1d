// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CHc11Cpu;
class CSymbolTable;

// The last N instructions executed: for each, the state before it and its
// code bytes, so that it can be shown as it was even if memory changed since.
// `cycle` is the processor's E-clock total (CHc11Cpu::eClockTotal) before it,
// which never wraps and goes on across resets. Three words, which Record
// writes whole (debug/TraceRingRecord.h).
struct STraceEntry {
    uint64_t cycle = 0;
    uint16_t pc = 0, x = 0, y = 0, sp = 0;
    uint8_t a = 0, b = 0, ccr = 0;
    std::array<uint8_t, 5> code{};
};
static_assert(sizeof(STraceEntry) == 24);

class CTraceRing {
public:
    static constexpr size_t kDefaultCapacity = 10000;
    explicit CTraceRing(size_t capacity = kDefaultCapacity) { SetCapacity(capacity); }

    // Drops what is recorded; at least one entry.
    void SetCapacity(size_t capacity);
    size_t Capacity() const { return ring.size(); }
    void Clear() {
        next = 0;
        full = false;
    }
    // Records the instruction the processor is about to execute
    // (debug/TraceRingRecord.h).
    inline void Record(const CHc11Cpu& cpu);
    // Record for a run, once a step while the trace window records: it keeps
    // the ring's place in itself between steps and only stores it back.
    // Reload after anybody else had the ring (a turn of the gate).
    class CWriter {
    public:
        explicit CWriter(CTraceRing& ring_) : ring(ring_) { Reload(); }
        void Reload() {
            at = ring.storage + ring.next;
            index = ring.next;
        }
        inline void Record(const CHc11Cpu& cpu);

    private:
        CTraceRing& ring;
        STraceEntry* at = nullptr;
        size_t index = 0;
    };
    size_t Size() const { return Count(); }
    // Oldest first.
    const STraceEntry& At(size_t i) const {
        return ring[(next + ring.size() - Count() + i) % ring.size()];
    }

    // Everything recorded, oldest first, into `out`.
    void CopyTo(std::vector<STraceEntry>& out) const;

    // "12345 C012 loop  LDAA $10,X  A=00 B=00 X=0000 Y=0000 SP=00FF CCR=D0",
    // the cycle shown as e.cycle + countOffset (the count a window shows its
    // cycles in; negative for an entry from before that count began).
    static std::string Line(const STraceEntry& e, const CSymbolTable* symbols,
                            uint64_t countOffset = 0);

private:
    std::vector<STraceEntry> ring;
    // ring's storage and size, for Record to reach without the vector.
    STraceEntry* storage = nullptr;
    size_t capacity = 1;
    size_t next = 0;
    bool full = false;  // every entry written once
    size_t Count() const { return full ? capacity : next; }
};
