// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Interrupts.h"

namespace Op {

inline bool Swi(CHc11Cpu& cpu) {
    cpu.Tick();
    cpu.PushFrame();
    cpu.Tick();
    cpu.CCR |= Ccr::I;
    cpu.FetchVector(0x36);
    return false;
}

namespace {

// RTI's cycles and pulls one by one, out of line: the frame's CCR.
[[gnu::noinline]] uint8_t PullFrame(CHc11Cpu& cpu) {
    cpu.InternalCycles(2);
    const uint8_t ccr = cpu.Pull();
    cpu.B = cpu.Pull();
    cpu.A = cpu.Pull();
    cpu.X = cpu.PullWord();
    cpu.Y = cpu.PullWord();
    cpu.PC = cpu.PullWord();
    return ccr;
}

}  // namespace

// Once X has been cleared (TAP, RTI, XIRQ) no RTI can set it again.
// The frame comes off the stack in one go when it lies in plain storage and
// the peripherals catch up lazily: nothing can tell the nine reads apart.
inline bool Rti(CHc11Cpu& cpu) {
    uint8_t ccr;
    const StorageByte* f =
        cpu.timerEveryCycle ? nullptr : cpu.memory.ReadableBytes(uint16_t(cpu.SP + 1), 9);
    if (f) [[likely]] {
        cpu.cycleCount += 2 + 9;
        ccr = uint8_t(f[0]);
        cpu.B = uint8_t(f[1]);
        cpu.A = uint8_t(f[2]);
        cpu.X = CHc11Cpu::Word(f + 3);
        cpu.Y = CHc11Cpu::Word(f + 5);
        cpu.PC = CHc11Cpu::Word(f + 7);
        cpu.SP = uint16_t(cpu.SP + 9);
    } else {
        ccr = PullFrame(cpu);
    }
    if (cpu.xBitCleared)
        ccr &= uint8_t(~Ccr::X);
    else if (!(ccr & Ccr::X))
        cpu.xBitCleared = true;
    cpu.CCR = ccr;
    cpu.interrupts.Changed();  // the mask may have fallen
    return false;
}

// The first execution stacks the registers and spends the first cycle of the
// wait; every execution then tests, against the CCR from before WAI, whether
// an interrupt ends the wait, and each further one is one more cycle of it.
// With the interrupt already pending WAI takes 14 cycles, each cycle of
// waiting one more: the manual's 14 + n.
//
// The wait goes on only while the processor sits on it as it left it: same
// PC, stack and CCR. A wait left from outside (PC, SP or CCR edited in the MCU
// window, the program restarted) is over, and a WAI reached afterwards stacks
// again.
inline bool Wai(CHc11Cpu& cpu) {
    if (cpu.waiting && (uint16_t(cpu.PC - 1) != cpu.waitPc || cpu.SP != cpu.waitSp ||
                        cpu.CCR != uint8_t(cpu.waitSavedCcr | Ccr::X | Ccr::I)))
        cpu.waiting = false;
    if (!cpu.waiting) {
        cpu.Tick();
        cpu.PushFrame();
        cpu.Tick();
        cpu.waiting = true;
        cpu.waitPc = uint16_t(cpu.PC - 1);
        cpu.waitSp = cpu.SP;
        cpu.waitSavedCcr = cpu.CCR;
        cpu.CCR |= Ccr::X | Ccr::I;
    }
    const uint8_t saved = cpu.waitSavedCcr;
    bool wake;
    if (!(saved & Ccr::X) && !cpu.xirqLine)
        wake = true;
    else if (saved & Ccr::I)
        wake = false;
    else {
        if (cpu.events.Due(cpu.cycleCount)) {
            cpu.events.SyncDue();
            cpu.interrupts.Changed();
        }
        wake = cpu.AnyMaskablePending();
    }
    if (!wake) {
        --cpu.PC;
        return false;
    }
    cpu.waiting = false;
    cpu.CCR = saved;
    cpu.ServiceInterrupt();
    return false;
}

// With S set STOP is a two-cycle no-operation. Otherwise the processor stays
// on STOP until XIRQ goes low, or IRQ goes low with I clear; then execution
// continues after STOP with the CCR from before it.
//
// With OPTION.DLY set (its reset value) the wake-up waits for the oscillator
// to settle: kStopRecoveryCycles E cycles pass, with the peripherals running,
// before the next instruction or interrupt entry. With DLY clear (a stable
// external clock) the processor goes on at once.
inline bool Stop(CHc11Cpu& cpu) {
    if (!cpu.stopped) {
        if (cpu.CCR & Ccr::S) {
            cpu.Tick();
            return false;
        }
        cpu.stopped = true;
        cpu.stopSavedCcr = cpu.CCR;
        cpu.CCR |= Ccr::X | Ccr::I;
        cpu.stopPc = uint16_t(cpu.PC - 1);
        cpu.stopHeldCcr = cpu.CCR;
    }
    const bool wake = !cpu.xirqLine || (!(cpu.stopSavedCcr & Ccr::I) && !cpu.irqLine);
    if (!wake) {
        --cpu.PC;
        // Held: the step is not a plain one. The run loop hears of it
        // through the service event, so that a plain step needs no test.
        cpu.serviceEvent.RequestAttention();
        return true;
    }
    cpu.stopped = false;
    cpu.CCR = cpu.stopSavedCcr;
    cpu.interrupts.Changed();  // the mask may have fallen
    if (cpu.io.option.value & COptionRegister::kDly) cpu.InternalCycles(kStopRecoveryCycles);
    return false;
}

}  // namespace Op
