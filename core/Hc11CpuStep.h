#pragma once

// CHc11Cpu::StepInline, the body of Step, for the run loop to inline: the
// dispatch of an instruction costs no call of its own there.

#include "core/HandlerTable.h"
#include "core/Hc11Cpu.h"

// Interrupts are sampled only here, between instructions. A step ends with
// every peripheral whose event has come synced; the others only count until
// their event, and the register block brings the timer fully up to date.
template <bool kEveryCycle>
inline void CHc11Cpu::StepIn() {
    if (stopped) [[unlikely]]
        return StepStopped();
    // With X and I both set (as from reset) no interrupt can be taken: one
    // test.
    bool enter = false, xirq = false;
    if ((CCR & (Ccr::X | Ccr::I)) != (Ccr::X | Ccr::I)) [[unlikely]] {
        xirq = !(CCR & Ccr::X) && !xirqLine;
        enter = xirq || (!(CCR & Ccr::I) && AnyMaskablePending());
    }
    if (enter) [[unlikely]] {
        EnterInterrupt(xirq);
    } else {
        Tick<kEveryCycle>();
        const uint8_t opcode = memory.Read(PC++);
        HandlersFor<kEveryCycle>()[opcode](*this);
    }
    if (events.Due(cycleCount)) [[unlikely]]
        SyncDueEvents();
}

inline void CHc11Cpu::StepInline() {
    timerEveryCycle ? StepIn<true>() : StepIn<false>();
}
