// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/InterruptSources.h"

namespace {

constexpr unsigned kPselIrq = 0x5;
constexpr unsigned kPselIrqParallel = 0x6;

// The vector offset of the maskable interrupt that wins now, 0 when none
// requests: the source HPRIO's PSEL raises, if it requests, else the first
// of the fixed chain (IRQ with the parallel I/O handshake, then the
// peripherals' sources in the chip's order). The chain as one mask: bit 0
// the IRQ pin or the handshake, bit 1 + n the peripherals' source n.
[[gnu::always_inline]] inline uint8_t Winner(const CHc11Cpu& cpu) {
    const bool irq = cpu.IsIrqPending() | (cpu.io.pioc.value >= 0xC0);  // STAF and STAI
    if (cpu.interrupts.Idle() & !irq) [[likely]]
        return 0;
    const uint32_t chain = cpu.interrupts.Pending() << 1 | uint32_t(irq);
    if (!chain) return 0;
    const uint32_t raised = chain & cpu.interrupts.PselSources(cpu.io.hprio.value) << 1;
    const uint32_t first = raised ? raised : chain;
    return first & 1 ? InterruptEntry::kIrqVector : cpu.interrupts.FirstVector(first >> 1);
}

// The events that are due, synced before the requests are asked.
void SyncDue(CHc11Cpu& cpu) {
    if (cpu.events.Due(cpu.cycleCount)) [[unlikely]] {
        cpu.events.SyncDue();
        cpu.interrupts.Changed();
    }
}

// The vector of the maskable source that won; IRQ's clears the edge latch
// when OPTION.IRQE is set (even when the handshake won it).
void TakeMaskable(CHc11Cpu& cpu, uint8_t vector) {
    if (vector == InterruptEntry::kIrqVector && (cpu.io.option.value & 0x20))
        cpu.irqEdgeSeen = false;
    cpu.FetchVector(vector);
}

bool TakeIrq(CHc11Cpu& cpu, bool condition) {
    if (condition) TakeMaskable(cpu, InterruptEntry::kIrqVector);
    return condition;
}

}  // namespace

namespace SourceCheck {

bool IrqParallel(CHc11Cpu& cpu) {
    return TakeIrq(cpu, cpu.IsIrqPending() || (cpu.io.pioc.value & 0xC0) == 0xC0);
}

}  // namespace SourceCheck

namespace InterruptEntry {

bool EnterUnmasked(CHc11Cpu& cpu) {
    if (!(cpu.CCR & Ccr::X) && !cpu.xirqLine) {
        cpu.EnterInterrupt();
        return true;
    }
    // I is clear: the caller found every interrupt masked otherwise.
    SyncDue(cpu);
    const uint8_t vector = Winner(cpu);
    if (!vector) {
        cpu.interrupts.Settle(0);
        return false;
    }
    // The bus cycles of SWI (CHc11Cpu::EnterInterrupt), the frame in one go
    // into plain storage when the peripherals catch up lazily; with no event
    // due in those cycles no request has changed, and the winner stands. An
    // event that is due brings the walk through the priorities.
    StorageByte* f =
        cpu.timerEveryCycle ? nullptr : cpu.memory.WritableBytes(uint16_t(cpu.SP - 8), 9);
    if (!f) [[unlikely]] {
        cpu.interrupts.Settle(vector);
        cpu.EnterInterrupt();
        return true;
    }
    const uint32_t cycle = cpu.cycleCount + 2 + 9 + 1;
    cpu.cycleCount = cycle;
    StoreFrame(cpu, f);
    cpu.SP = uint16_t(cpu.SP - 9);
    if (cpu.events.Due(cycle)) [[unlikely]] {
        cpu.ServiceInterrupt();
        return true;
    }
    cpu.CCR |= Ccr::I;
    TakeMaskable(cpu, vector);
    cpu.interrupts.Taken();
    return true;
}

}  // namespace InterruptEntry

bool CHc11Cpu::AskMaskablePending() {
    SyncDue(*this);
    const uint8_t vector = Winner(*this);
    interrupts.Settle(vector);
    return vector != 0;
}

// The choice of the interrupt to take once the frame is stacked: XIRQ, then
// the source HPRIO's PSEL raises, then the fixed chain: IRQ with the parallel
// I/O handshake, then the peripherals' sources in their priority order.
void CHc11Cpu::ServiceInterrupt() {
    // A request begins only at an event: those that came while the frame was
    // stacked are synced, the other peripherals only counted.
    SyncDue(*this);
    if (!(CCR & Ccr::X) && !xirqLine) {
        xBitCleared = true;
        CCR |= Ccr::X | Ccr::I;
        interrupts.Taken();
        FetchVector(0x34);
        return;
    }
    CCR |= Ccr::I;
    const uint8_t vector = interrupts.SettledVector();
    interrupts.Taken();
    if (vector) return TakeMaskable(*this, vector);
    // The answer has gone with a change: the walk through the priorities.
    // PSEL's reset choice, IRQ, is first in the chain anyway.
    if (const unsigned psel = io.hprio.value & 0x0F; psel == kPselIrqParallel) {
        if (SourceCheck::IrqParallel(*this)) return;
    } else if (psel != kPselIrq) {
        if (const uint32_t raised = interrupts.Pending() & interrupts.PselSources(psel)) {
            FetchVector(interrupts.FirstVector(raised));
            return;
        }
    }
    if (SourceCheck::IrqParallel(*this)) return;
    if (const uint32_t requests = interrupts.Pending()) {
        FetchVector(interrupts.FirstVector(requests));
        return;
    }
    FetchVector(InterruptEntry::kIrqVector);
}
