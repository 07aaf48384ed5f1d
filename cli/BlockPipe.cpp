// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/BlockPipe.h"

#include <pthread.h>
#include <signal.h>

#include <algorithm>
#include <system_error>

CBlockPipe::CBlockPipe(size_t blockWords_, size_t blocks_, Consumer consumer_)
    : blockWords(std::max<size_t>(blockWords_, 1)),
      blocks(std::max<size_t>(blocks_, 2)),
      consumer(std::move(consumer_)),
      storage(new uint64_t[blockWords * blocks]),
      counts(new size_t[blocks]),
      filling(storage.get()) {
    // The signals that end the run from outside are the main thread's to
    // take: the thread holds them back (a write's own SIGPIPE and SIGXFSZ
    // still reach it).
    sigset_t outside, old;
    sigemptyset(&outside);
    for (int s : {SIGINT, SIGTERM, SIGHUP, SIGQUIT})
        sigaddset(&outside, s);
    pthread_sigmask(SIG_BLOCK, &outside, &old);
    try {
        thread = std::thread(&CBlockPipe::Run, this);
    } catch (const std::system_error&) {
        // Consumed on the run's thread, as each block is handed over.
    }
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

CBlockPipe::~CBlockPipe() {
    if (!closed) Close(0);
}

uint64_t* CBlockPipe::Hand(size_t count) {
    if (!thread.joinable()) {
        if (count) consumer(filling, count);
        return filling;
    }
    counts[handed % blocks] = count;
    ++handed;
    shared.store(handed, std::memory_order_release);
    // The next block is free once the thread is done with it.
    while (handed - consumed.load(std::memory_order_acquire) >= blocks)
        std::this_thread::sleep_for(kFullWait);
    filling = BlockAt(handed);
    return filling;
}

void CBlockPipe::Close(size_t count) {
    if (closed) return;
    closed = true;
    if (!thread.joinable()) {
        if (count) consumer(filling, count);
        return;
    }
    counts[handed % blocks] = count;
    ++handed;
    shared.store(handed, std::memory_order_release);
    closing.store(true, std::memory_order_release);
    thread.join();
}

void CBlockPipe::Run() {
    uint64_t done = 0;
    auto wait = kShortWait;
    for (;;) {
        if (shared.load(std::memory_order_acquire) == done) {
            // `closing` comes after the last block.
            if (closing.load(std::memory_order_acquire) &&
                shared.load(std::memory_order_acquire) == done)
                return;
            std::this_thread::sleep_for(wait);
            wait = std::min<std::chrono::microseconds>(2 * wait, kLongWait);
            continue;
        }
        wait = kShortWait;
        // The block and its count were written before `shared` was raised,
        // and the run does not touch them until `consumed` says so.
        if (const size_t count = counts[done % blocks]) consumer(BlockAt(done), count);
        consumed.store(++done, std::memory_order_release);
    }
}
