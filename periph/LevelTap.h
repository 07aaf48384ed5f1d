#pragma once

#include <cstddef>
#include <cstdint>

// A recorder's way into the ports and the strobe pins: a tap on a port or a
// pin appends every store that changes a recorded signal to a ring, stamped
// with the cycle count, without a call out of the store. A program can write
// a port tens of millions of times a second; the tap costs a compare for a
// store that changes no recorded signal and a few stores to the ring for one
// that does.

// One store of a source: the cycle count at the store, the source's levels
// after it and the recorded signals it changed.
struct SLevelStore {
    uint32_t cycle;
    uint8_t source;
    uint8_t value;
    uint8_t changed;
    uint8_t spare;
};

class CLevelTap;

// The ring the taps of several sources share, in the order of the stores.
// Its owner provides the storage and decides what a watched signal's change
// does (a trigger, say).
class CLevelRing {
public:
    virtual ~CLevelRing() = default;
    // A store that changed a watched signal of `tap` (and perhaps others); the
    // tap has not recorded it.
    virtual void WatchedChange(CLevelTap& tap, uint8_t value, uint8_t changed) = 0;

    void Push(uint8_t source, uint8_t value, uint8_t changed) {
        entries[head] = {*clock, source, value, changed, 0};
        if (++head == size) head = 0;
        ++written;
    }

    const uint32_t* clock = nullptr;  // the cycle count
    SLevelStore* entries = nullptr;
    size_t size = 0;
    size_t head = 0;       // where the next store goes: written modulo size
    uint64_t written = 0;  // stores pushed since the owner last started over
    bool recording = true;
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
