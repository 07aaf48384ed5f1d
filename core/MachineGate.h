// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cassert>
#include <mutex>
#include <thread>

#include "core/Hc11Board.h"

// Keeps the user-interface thread and the simulation worker apart, and is the
// user-interface thread's only way to the machine. The worker holds the gate
// while it steps and gives it up between steps whenever another thread asks;
// that thread takes it with a scoped Access, waits at most for the step in
// progress, and never for the run to end:
//
//     CMachineGate::Access access(gate);
//     access.Cpu().SetIrqLine(false);
//
// Code that runs while the gate is already held (the worker's run loop, and
// the pin and port observers that the machine calls from inside a step) never
// takes it: the gate is not recursive. In builds with assertions, taking it on
// the thread marked as the worker's fails at once instead of deadlocking.
class CMachineGate {
public:
    // A gate for a machine; a gate made without one only orders the threads.
    CMachineGate() = default;
    explicit CMachineGate(CHc11Board& board_) : board(&board_) {}
    CMachineGate(const CMachineGate&) = delete;
    CMachineGate& operator=(const CMachineGate&) = delete;

    // Taken on the user-interface thread around every access to the machine
    // that may overlap a run. The references it hands out are good for as
    // long as the Access lives.
    class Access {
    public:
        explicit Access(CMachineGate& gate_) : gate(gate_) {
            assert(gate.workerThread.load(std::memory_order_relaxed) !=
                       std::this_thread::get_id() &&
                   "the worker thread takes the machine gate");
            gate.waiting.fetch_add(1, std::memory_order_acq_rel);
            gate.mutex.lock();
            gate.waiting.fetch_sub(1, std::memory_order_acq_rel);
        }
        ~Access() { gate.mutex.unlock(); }
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;

        CHc11Board& Board() const {
            assert(gate.board && "the gate guards no machine");
            return *gate.board;
        }
        CHc11Cpu& Cpu() const { return Board().cpu; }
        // Whether this is a turn of that gate.
        bool Of(const CMachineGate& other) const { return &gate == &other; }

    private:
        CMachineGate& gate;
    };

    // Worker side.
    // Marks the calling thread as the worker's; called once when it starts.
    void MarkWorkerThread() {
        workerThread.store(std::this_thread::get_id(), std::memory_order_relaxed);
    }
    void WorkerEnter() { mutex.lock(); }
    void WorkerLeave() { mutex.unlock(); }
    bool Wanted() const { return waiting.load(std::memory_order_relaxed) != 0; }
    bool OnWorkerThread() const {
        return workerThread.load(std::memory_order_relaxed) == std::this_thread::get_id();
    }
    // Lets every thread that asked have its turn, then takes the gate again.
    void WorkerYield() {
        mutex.unlock();
        while (waiting.load(std::memory_order_acquire) != 0)
            std::this_thread::yield();
        mutex.lock();
    }

private:
    CHc11Board* const board = nullptr;
    std::mutex mutex;
    std::atomic<int> waiting{0};
    std::atomic<std::thread::id> workerThread{};
};
