// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>

// A recorder's way into the ports and the strobe pins: a tap on a port or a
// pin appends every store that changes a recorded signal to a ring, stamped
// with the cycle count, without a call out of the store. A program can write
// a port tens of millions of times a second; the tap costs a compare for a
// store that changes no recorded signal and a few stores to the ring for one
// that does.

// One store of a source, packed into one word for the ring: the cycle count
// at the store, the source, the source's levels after it and the recorded
// signals it changed.
struct SLevelStore {
    static uint64_t Pack(uint32_t cycle, uint8_t source, uint8_t value, uint8_t changed) {
        return uint64_t(cycle) | uint64_t(source) << 32 | uint64_t(value) << 40 |
               uint64_t(changed) << 48;
    }
    explicit SLevelStore(uint64_t word)
        : cycle(uint32_t(word)),
          source(uint8_t(word >> 32)),
          value(uint8_t(word >> 40)),
          changed(uint8_t(word >> 48)) {}
    uint32_t cycle;
    uint8_t source;
    uint8_t value;
    uint8_t changed;
};

class CLevelTap;

// The ring the taps of several sources share, in the order of the stores.
// Its owner provides the storage (Attach) and decides what a watched
// signal's change does (a trigger, say).
class CLevelRing {
public:
    virtual ~CLevelRing() = default;
    // A store that changed a watched signal of `tap` (and perhaps others); the
    // tap has not recorded it.
    virtual void WatchedChange(CLevelTap& tap, uint8_t value, uint8_t changed) = 0;

    void Push(uint8_t source, uint8_t value, uint8_t changed) {
        uint64_t* p = next;
        *p = SLevelStore::Pack(*clock, source, value, changed);
        if (++p == end) [[unlikely]] {
            p = begin;
            ++laps;
        }
        next = p;
    }
    // Stores pushed since the ring was last emptied.
    uint64_t Written() const { return laps * uint64_t(end - begin) + uint64_t(next - begin); }
    size_t Size() const { return size_t(end - begin); }
    void Attach(uint64_t* storage, size_t size) {
        begin = next = storage;
        end = storage + size;
        laps = 0;
    }
    void Empty() {
        next = begin;
        laps = 0;
    }
    SLevelStore Entry(uint64_t index) const { return SLevelStore(begin[index % Size()]); }

    const uint32_t* clock = nullptr;  // the cycle count
    bool recording = true;

private:
    uint64_t* next = nullptr;
    uint64_t* begin = nullptr;
    uint64_t* end = nullptr;
    uint64_t laps = 0;
};

// One source's tap: which of its signals are recorded and their levels as
// last seen.
class CLevelTap {
public:
    // The source's levels after a store (bit n: signal n of the source).
    void Record(uint8_t value) {
        const uint8_t changed = uint8_t((value ^ known) & mask);
        if (!changed) return;
        if (changed & watched) [[unlikely]] {
            ring->WatchedChange(*this, value, changed);
            return;
        }
        known = uint8_t(known ^ changed);
        if (ring->recording) ring->Push(source, value, changed);
    }

    CLevelRing* ring = nullptr;
    uint8_t source = 0;
    uint8_t mask = 0;     // the recorded signals
    uint8_t known = 0;    // their levels as last recorded
    uint8_t watched = 0;  // recorded signals whose change goes to the ring's owner
};
