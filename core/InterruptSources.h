// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Hc11Cpu.h"
#include "periph/InterruptRequests.h"

// The IRQ pin's check, with the parallel I/O handshake that shares its
// vector: when either requests, loads IRQ's vector (clearing the edge latch
// when OPTION.IRQE is set) and returns true. The walk through the priorities
// for an entry that has no answer kept (the requests changed while the frame
// was stacked, or the peripherals step inside every cycle) begins with it
// (CHc11Cpu::ServiceInterrupt); the step's own test finds the winner at once
// (InterruptEntry::EnterUnmasked).
namespace SourceCheck {
bool IrqParallel(CHc11Cpu& cpu);
}  // namespace SourceCheck

namespace InterruptEntry {

// IRQ's vector, which the parallel I/O handshake shares.
inline constexpr uint8_t kIrqVector = 0x32;

// The step's interrupt test once CInterruptRequests::Calm has failed and CCR
// lets XIRQ or a maskable interrupt through: syncs what is due, settles the
// answer and, when one is to be taken, stacks the frame and loads its
// vector. True when it did.
bool EnterUnmasked(CHc11Cpu& cpu);

// The step's interrupt test once Calm has failed: with every interrupt
// masked nothing can be taken until the next Changed. True when an
// interrupt was entered (PC is its handler's first byte).
inline bool Take(CHc11Cpu& cpu) {
    const uint8_t ccr = cpu.CCR;
    if ((ccr & Ccr::I) && ((ccr & Ccr::X) || cpu.xirqLine)) {
        cpu.interrupts.SettleMasked();
        return false;
    }
    return EnterUnmasked(cpu);
}

// The nine-byte frame in plain storage from f on (SP - 8): the order the
// pushes of PC, Y, X, A, B and CCR leave it in.
inline void StoreFrame(const CHc11Cpu& cpu, StorageByte* f) {
    f[0] = StorageByte(cpu.CCR);
    f[1] = StorageByte(cpu.B);
    f[2] = StorageByte(cpu.A);
    f[3] = StorageByte(cpu.X >> 8);
    f[4] = StorageByte(cpu.X);
    f[5] = StorageByte(cpu.Y >> 8);
    f[6] = StorageByte(cpu.Y);
    f[7] = StorageByte(cpu.PC >> 8);
    f[8] = StorageByte(cpu.PC);
}

}  // namespace InterruptEntry
