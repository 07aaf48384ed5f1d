#pragma once

// CHc11Cpu::StepInline, the body of Step, for the run loop to inline: the
// dispatch of an instruction costs no call of its own there.

#include "core/HandlerTable.h"
#include "core/Hc11Cpu.h"

// Interrupts are sampled only here, between instructions. A step ends with
// every peripheral whose event has come synced; the others only count until
// their event, and the register block brings the timer fully up to date.
//
// True after a step that was not plain: it began or ended with the processor
// stopped, or synced the peripherals' due events (only then can the chip
// have reset itself).
template <bool kEveryCycle, bool kMayBeHeld>
inline bool CHc11Cpu::StepIn() {
    if constexpr (kMayBeHeld) {
        if (stopped) [[unlikely]] {
            StepStopped();
            return true;
        }
    }
    // With X and I both set (as from reset) no interrupt can be taken: one
    // test.
    bool enter = false, xirq = false;
    if ((CCR & (Ccr::X | Ccr::I)) != (Ccr::X | Ccr::I)) [[unlikely]] {
        xirq = !(CCR & Ccr::X) && !xirqLine;
        enter = xirq || (!(CCR & Ccr::I) && AnyMaskablePending());
    }
    // Of the opcode handlers only STOP's returns true: when it leaves the
    // processor held.
    bool held = false;
    if (enter) [[unlikely]] {
        EnterInterrupt(xirq);
    } else {
        // The opcode indexes the table straight from the page's storage, and
        // the handler counts its fetch; a device's byte is read at its cycle.
        if (const StorageByte* r = memory.ReadableByte(PC)) [[likely]] {
            held = FetchingHandlersFor<kEveryCycle>()[uint8_t(r[0])](*this);
        } else {
            Tick<kEveryCycle>();
            const uint16_t at = PC++;
            held = HandlersFor<kEveryCycle>()[memory.Read(at)](*this);
        }
    }
    if (events.Due(cycleCount)) [[unlikely]] {
        SyncDueEvents();
        return true;
    }
    return held;
}

inline void CHc11Cpu::StepInline() {
    timerEveryCycle ? StepIn<true>() : StepIn<false>();
}
