#pragma once

#include <atomic>
#include <mutex>
#include <thread>

// Keeps the user-interface thread and the simulation worker apart. The worker
// holds the gate while it steps and gives it up between steps whenever
// another thread asks; that thread takes it with a scoped Access, waits at most
// for the step in progress, and never for the run to end.
class CMachineGate {
public:
    // Taken on the user-interface thread around every access to the machine
    // that may overlap a run.
    class Access {
    public:
        explicit Access(CMachineGate& gate_) : gate(gate_) {
            gate.waiting.fetch_add(1, std::memory_order_acq_rel);
            gate.mutex.lock();
            gate.waiting.fetch_sub(1, std::memory_order_acq_rel);
        }
        ~Access() { gate.mutex.unlock(); }
        Access(const Access&) = delete;
        Access& operator=(const Access&) = delete;

    private:
        CMachineGate& gate;
    };

    // Worker side.
    void WorkerEnter() { mutex.lock(); }
    void WorkerLeave() { mutex.unlock(); }
    bool Wanted() const { return waiting.load(std::memory_order_relaxed) != 0; }
    // Lets every thread that asked have its turn, then takes the gate again.
    void WorkerYield() {
        mutex.unlock();
        while (waiting.load(std::memory_order_acquire) != 0)
            std::this_thread::yield();
        mutex.lock();
    }

private:
    std::mutex mutex;
    std::atomic<int> waiting{0};
};
