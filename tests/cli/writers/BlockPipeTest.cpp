// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/BlockPipe.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

namespace {

// Every word reaches the thread once, in order, whatever the block sizes,
// also when the thread is slower than the run (which then waits for a
// free block) and when blocks are handed over empty.
TEST(BlockPipe, HandsEveryWordOverInOrder) {
    for (const bool slow : {false, true}) {
        std::vector<uint64_t> seen;
        size_t calls = 0;
        uint64_t sent = 0;
        {
            CBlockPipe pipe(3, 2, [&](const uint64_t* words, size_t count) {
                ++calls;
                seen.insert(seen.end(), words, words + count);
                if (slow && calls % 50 == 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
            });
            uint64_t* block = pipe.Block();
            for (int b = 0; b < 2000; ++b) {
                const size_t count = size_t(b % 4);  // 0 to 3 words
                for (size_t i = 0; i < count; ++i)
                    block[i] = sent++;
                block = pipe.Hand(count);
            }
            block[0] = sent++;
            pipe.Close(1);
            pipe.Close(0);  // closed once
        }
        ASSERT_EQ(seen.size(), sent) << "slow " << slow;
        for (uint64_t i = 0; i < sent; ++i)
            ASSERT_EQ(seen[i], i) << "slow " << slow;
        EXPECT_EQ(calls, 1501u) << "empty blocks are not consumed";
    }
}

// A pipe that is never closed by hand closes when it goes, with what it
// was handed.
TEST(BlockPipe, ClosesWhenItGoes) {
    size_t words = 0;
    {
        CBlockPipe pipe(4, 2, [&](const uint64_t*, size_t count) { words += count; });
        pipe.Hand(4);
    }
    EXPECT_EQ(words, 4u);
}

}  // namespace
