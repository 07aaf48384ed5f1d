// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cassert>
#include <utility>

#include "core/MachineGate.h"

// State that the gate guards beside the machine (the debugger's breakpoints,
// the trace, the pacer): the worker uses it while it steps, so any other
// thread reaches it only during a turn of the gate, the way it reaches the
// board:
//
//     CMachineGate::Access access(gate);
//     debugger.Get(access).ToggleBreakpoint(0xC012);
//
// The worker itself, which holds the gate while it runs, uses Worker(). In
// builds with assertions the one fails with a turn of another gate and the
// other on any thread but the worker's.
template <class T>
class CGuarded {
public:
    template <class... Args>
    explicit CGuarded(CMachineGate& gate_, Args&&... args)
        : gate(gate_), value(std::forward<Args>(args)...) {}
    CGuarded(const CGuarded&) = delete;
    CGuarded& operator=(const CGuarded&) = delete;

    T& Get(const CMachineGate::Access& access) {
        assert(access.Of(gate) && "a turn of another gate");
        (void)access;
        return value;
    }
    T& Worker() {
        assert(gate.OnWorkerThread() && "the worker's state on another thread");
        return value;
    }
    CMachineGate& Gate() const { return gate; }

private:
    CMachineGate& gate;
    T value;
};
