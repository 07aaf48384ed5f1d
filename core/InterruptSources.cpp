#include "core/InterruptSources.h"

#include <bit>

#include "core/HandlerTable.h"
#include "core/Hc11Cpu.h"

namespace {

constexpr unsigned kPselIrq = 0x5;

bool TakeIrq(CHc11Cpu& cpu, bool condition) {
    if (!condition) return false;
    if (cpu.io.option.value & 0x20) cpu.irqEdgeSeen = false;
    cpu.FetchVector(0x32);
    return true;
}

}  // namespace

namespace SourceCheck {

bool Irq(CHc11Cpu& cpu) {
    return TakeIrq(cpu, cpu.IsIrqPending());
}

bool IrqParallel(CHc11Cpu& cpu) {
    return TakeIrq(cpu, cpu.IsIrqPending() || (cpu.io.pioc.value & 0xC0) == 0xC0);
}

bool Peripheral(CHc11Cpu& cpu, InterruptSource source) {
    if (!(cpu.interrupts.PendingKept() & InterruptBit(source))) return false;
    cpu.FetchVector(kInterruptVectorOffset[unsigned(source)]);
    return true;
}

}  // namespace SourceCheck

bool CHc11Cpu::AskMaskablePending() {
    if (events.Due(cycleCount)) {
        events.SyncDue();
        interrupts.Changed();
    }
    const bool pending =
        IsIrqPending() || (io.pioc.value & 0xC0) == 0xC0 || interrupts.PendingKept() != 0;
    interrupts.Settle(pending);
    return pending;
}

// The choice of the interrupt to take once the frame is stacked: XIRQ, then
// the source HPRIO's PSEL raises, then the fixed chain: IRQ with the parallel
// I/O handshake, then the peripherals' sources in their priority order.
void CHc11Cpu::ServiceInterrupt() {
    // A request begins only at an event: those that came while the frame was
    // stacked are synced, the other peripherals only counted.
    if (events.Due(cycleCount)) {
        events.SyncDue();
        interrupts.Changed();
    }
    if (!(CCR & Ccr::X) && !xirqLine) {
        xBitCleared = true;
        CCR |= Ccr::X | Ccr::I;
        FetchVector(0x34);
        return;
    }
    CCR |= Ccr::I;
    // PSEL's reset choice, IRQ, is first in the chain anyway.
    if (const unsigned psel = io.hprio.value & 0x0F; psel != kPselIrq)
        if (handlerTable[kSourceChecks + psel](*this)) return;
    if (SourceCheck::IrqParallel(*this)) return;
    if (const uint32_t requests = interrupts.PendingKept()) {
        FetchVector(kInterruptVectorOffset[unsigned(std::countr_zero(requests))]);
        return;
    }
    FetchVector(0x32);
}
