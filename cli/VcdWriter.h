// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "cli/BlockPipe.h"
#include "cli/CycleClock.h"
#include "cli/DecimalCounter.h"
#include "cli/OutputFile.h"
#include "periph/LevelTap.h"

class CHc11Cpu;

// Writes the levels of the 40 port pins and STRB as a value change dump, in
// nanoseconds (one E cycle is 500 ns at 2 MHz). A level tap on each port
// and on STRB hands every store that changes a pin to the writer, stamped
// with the cycle count at that moment: a store that changes nothing costs
// the port one compare, one that does a word in a block. The blocks go to a
// thread of the writer's own, which makes the text and writes it in large
// pieces, in the order of the stores.
class CVcdWriter : private CLevelRing {
public:
    static constexpr int kSignals = 41;  // PA0..PE7, STRB
    static constexpr uint64_t kNsPerCycle = 500;
    // The stores a block holds, and the blocks.
    static constexpr size_t kBlockWords = size_t(1) << 13;
    static constexpr size_t kBlocks = 8;

    // Without `ownThread`, or on one processor, the text is made at each
    // store, on the run's thread.
    CVcdWriter(COutputFile& out, const CCycleClock& clock, size_t blockWords = kBlockWords,
               bool ownThread = true);
    ~CVcdWriter() override;
    CVcdWriter(const CVcdWriter&) = delete;
    CVcdWriter& operator=(const CVcdWriter&) = delete;

    // Writes the header and the levels at time 0, then follows the pins.
    void Attach(CHc11Cpu& cpu);
    // Stops following the pins and writes the final time stamp.
    void Finish();

private:
    static constexpr int kSources = 6;  // ports A-E, STRB
    // Text of at least the output file's own buffer (1 MiB) goes to the
    // file without a copy into it.
    static constexpr size_t kBlock = size_t(1) << 20;
    static constexpr size_t kWriteOut = size_t(16) << 20;
    // Room for one store's text: a stamp and two copies of 16 characters.
    static constexpr size_t kLongestStore = 64;
    // A block's first word is the cycle count its stores are counted from;
    // each store is one word: the cycles since then, the source, its
    // levels and the changed ones.
    static constexpr unsigned kCycleShift = 19;
    static constexpr uint64_t kLongestOffset = uint64_t(1) << (64 - kCycleShift);
    static uint64_t Word(uint64_t offset, unsigned source, uint8_t value, uint8_t changed) {
        return offset << kCycleShift | uint64_t(source) << 16 | uint64_t(value) << 8 | changed;
    }

    void WatchedChange(CLevelTap& tap, uint8_t value, uint8_t changed) override;
    [[gnu::noinline]] void NextBlock(uint64_t now, unsigned source, uint8_t value, uint8_t changed);
    // The writer's thread: the text of a block's stores.
    void Consume(const uint64_t* words, size_t count);
    [[gnu::always_inline]] void Put(uint64_t now, unsigned source, uint8_t value, uint8_t changed);
    [[gnu::noinline]] void PutNow(unsigned source, uint8_t value, uint8_t changed);
    char* Values(char* p, unsigned source, uint8_t value, uint8_t changed) const;
    void Detach();
    [[gnu::always_inline]] void Stamp(uint64_t cycles);
    char* Value(char* p, int index, uint8_t level);
    uint8_t LevelOf(int index) const;
    [[gnu::noinline]] void Flush();

    COutputFile& out;
    const CCycleClock& clock;
    const size_t blockWords;
    const bool ownThread;
    CHc11Cpu* cpu = nullptr;
    std::array<CLevelTap, kSources> taps{};
    std::array<CLevelTap*, kSources> replaced{};  // the taps that were there
    // The run's side: the block being filled (none without a thread).
    std::unique_ptr<CBlockPipe> pipe;
    uint64_t* block = nullptr;
    uint64_t* next = nullptr;
    uint64_t* blockEnd = nullptr;
    uint64_t blockBase = 0;  // the cycle count the block counts from
    // The writer's side (its thread while the pipe is open), on cache lines
    // of its own.
    alignas(64) uint64_t lastStamp = 0;  // in cycles
    CDecimalCounter stampText;           // the stamp in units of 100 ns
    std::unique_ptr<char[]> buffer;
    size_t used = 0;
    size_t flushes = 0;
    // The value lines of four pins of a source at once: for each source,
    // half of its pins, the changed pins among them and their levels, the
    // lines ("1!\n0\"\n..."), at most 12 characters, and their length in
    // the last byte.
    struct SNibbleText {
        std::array<char, 16> text;
    };
    std::unique_ptr<SNibbleText[]> nibbles;
    static size_t NibbleIndex(unsigned source, unsigned half, unsigned changed, unsigned value) {
        return ((source * 2 + half) * 16 + changed) * 16 + value;
    }
};
