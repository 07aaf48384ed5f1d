// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

// Blocks of words from the run to a thread of its own, which consumes them
// in the order they came (makes an output's text and writes it), so that
// the run only fills them. The run hands a full block over and goes on with
// the next one; it waits only when every block is still with the thread.
// The memory is the blocks given at construction, whatever the run makes.
//
// Neither thread wakes the other: the thread looks for blocks every so often
// (more often while they come), and the run, when every block is full, for
// a free one. Handing a block over is a store, and the scheduler, which
// puts a thread woken by another beside it, keeps each on a processor of
// its own.
//
// Without a thread (the system gave none) each block is consumed when it is
// handed over, on the run's own thread.
class CBlockPipe {
public:
    // Consumes one block: `count` words, in the thread.
    using Consumer = std::function<void(const uint64_t* words, size_t count)>;

    // `blocks` of `blockWords` words each (at least two of one word).
    CBlockPipe(size_t blockWords, size_t blocks, Consumer consumer);
    // Close(0) when it was not closed.
    ~CBlockPipe();
    CBlockPipe(const CBlockPipe&) = delete;
    CBlockPipe& operator=(const CBlockPipe&) = delete;

    // The block to fill, of BlockWords() words.
    uint64_t* Block() const { return filling; }
    size_t BlockWords() const { return blockWords; }
    // Hands the first `count` words of Block() over; returns the next block
    // to fill.
    uint64_t* Hand(size_t count);
    // Hands the last `count` words over and returns once every block was
    // consumed and the thread has ended.
    void Close(size_t count);

private:
    void Run();
    uint64_t* BlockAt(uint64_t n) const { return storage.get() + (n % blocks) * blockWords; }

    const size_t blockWords;
    const size_t blocks;
    Consumer consumer;
    std::unique_ptr<uint64_t[]> storage;
    // Blocks are filled and consumed round the storage in turn: block n is
    // BlockAt(n), with counts[n % blocks] words.
    std::unique_ptr<size_t[]> counts;
    uint64_t* filling;
    uint64_t handed = 0;  // the run's count of the blocks handed over
    bool closed = false;
    // Between the two threads.
    std::atomic<uint64_t> shared{0};    // blocks handed over
    std::atomic<uint64_t> consumed{0};  // blocks done
    std::atomic<bool> closing{false};
    // How long the thread sleeps when it found no block: at first, and twice
    // as long each time up to the longest; how long the run sleeps for a
    // free block.
    static constexpr std::chrono::microseconds kShortWait{100}, kLongWait{1000}, kFullWait{50};
    std::thread thread;
};
