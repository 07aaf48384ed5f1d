// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>

// 64-bit entries on their way from the thread that sets a pin to the
// window's thread: a fixed ring with one writer at a time and one reader.
//
// Writers may be different threads as long as they take turns under a lock
// (the machine gate); the reader is the window's thread. When the reader
// falls a whole ring behind, new entries are counted as dropped instead of
// overwriting ones not yet read.
class CStepRing {
public:
    // A frame's worth of steps from a pin toggled every few hundred cycles of
    // an unpaced run (a million and more steps a second).
    static constexpr size_t kCapacity = size_t(1) << 16;

    CStepRing() : buffer(new uint64_t[kCapacity]) {}

    // Writer side.
    bool Push(uint64_t entry) {
        const uint64_t w = writeIndex.load(std::memory_order_relaxed);
        if (w - readIndex.load(std::memory_order_acquire) >= kCapacity) {
            dropped.store(dropped.load(std::memory_order_relaxed) + 1, std::memory_order_relaxed);
            return false;
        }
        buffer[w & (kCapacity - 1)] = entry;
        writeIndex.store(w + 1, std::memory_order_release);
        return true;
    }

    // Reader side: calls f(entry) for every entry written so far, in order,
    // and returns how many there were.
    template <class F>
    size_t Drain(F&& f) {
        const uint64_t w = writeIndex.load(std::memory_order_acquire);
        uint64_t r = readIndex.load(std::memory_order_relaxed);
        const size_t n = size_t(w - r);
        for (; r != w; ++r)
            f(buffer[r & (kCapacity - 1)]);
        readIndex.store(w, std::memory_order_release);
        return n;
    }

    uint64_t Dropped() const { return dropped.load(std::memory_order_relaxed); }

private:
    std::unique_ptr<uint64_t[]> buffer;
    alignas(64) std::atomic<uint64_t> writeIndex{0};
    std::atomic<uint64_t> dropped{0};
    alignas(64) std::atomic<uint64_t> readIndex{0};
};
