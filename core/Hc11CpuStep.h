// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// CHc11Cpu::StepInline, the body of Step, for the run loop to inline: the
// dispatch of an instruction costs no call of its own there.

#include "core/HandlerTable.h"
#include "core/Hc11Cpu.h"
#include "core/InterruptSources.h"

// Interrupts are sampled only here, between instructions. A step ends with
// every peripheral whose event has come synced; the others only count until
// their event, and the register block brings the timer fully up to date.
//
// True after a step that was not plain: it began or ended with the processor
// stopped, or synced the peripherals' due events (only then can the chip
// have reset itself).
//
// `pc` is PC as the step begins and, on return, PC as it ends: a loop keeps
// it in a register from one step to the next, and the handler of a plain
// opcode fetch takes it and hands it back so.
template <bool kEveryCycle, bool kMayBeHeld>
inline bool CHc11Cpu::StepIn(uint32_t& pc) {
    if constexpr (kMayBeHeld) {
        if (stopped) [[unlikely]] {
            StepStopped();
            pc = PC;
            return true;
        }
    }
    // While no interrupt can be taken (CInterruptRequests::Calm) one test.
    // Else XIRQ if X lets it through and the line is low, a maskable request
    // if I lets it through (asking settles the answer), and with both masked
    // nothing until the mask or a request changes (InterruptEntry::Take).
    //
    // Of the opcode handlers only STOP's says held: when it leaves the
    // processor so.
    //
    // Without kMayBeHeld a processor that STOP holds is found under the
    // same test: the run loop calls interrupts.Changed() after every step
    // that leaves it held, and nothing settles the answer while it is.
    bool held = false;
    const bool calm = interrupts.Calm();
    if (!kMayBeHeld && !calm && stopped) [[unlikely]] {
        StepStopped();
        pc = PC;
        return true;
    }
    if (!calm && InterruptEntry::Take(*this)) [[unlikely]] {
        pc = PC;
    } else if (const StorageByte* r = memory.ReadableByte(uint16_t(pc))) [[likely]] {
        // The opcode indexes the table straight from the page's storage, and
        // the handler counts its fetch. Plain unless an event is due (STOP
        // holding the processor makes one due).
        pc = FetchingHandlersFor<kEveryCycle>()[uint8_t(r[0])](*this, pc);
        if (events.Due(cycleCount)) [[unlikely]] {
            SyncDueEvents();
            pc = PC;
            return true;
        }
        return false;
    } else {
        // A device's byte is read at its cycle.
        Tick<kEveryCycle>();
        ++PC;
        held = HandlersFor<kEveryCycle>()[memory.Read(uint16_t(pc))](*this);
        pc = PC;
    }
    if (events.Due(cycleCount)) [[unlikely]] {
        SyncDueEvents();
        pc = PC;
        return true;
    }
    return held;
}

template <bool kEveryCycle, bool kMayBeHeld>
inline bool CHc11Cpu::StepIn() {
    uint32_t pc = PC;
    return StepIn<kEveryCycle, kMayBeHeld>(pc);
}

inline void CHc11Cpu::StepInline() {
    timerEveryCycle ? StepIn<true>() : StepIn<false>();
}
