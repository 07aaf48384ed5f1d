// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Hc11Cpu.h"
#include "core/HandlerTable.h"
#include "core/Hc11CpuStep.h"
#include "core/InterruptSources.h"
#include "core/RegisterBlockDevice.h"

void CHc11Cpu::ExecuteInstruction() {
    Tick();
    const uint8_t opcode = memory.Read(PC++);
    (timerEveryCycle ? everyCycleHandlerTable : handlerTable)[opcode](*this);
}

uint8_t CHc11Cpu::TellingRead(uint16_t address) {
    const uint8_t value = uint8_t(*memory.WatchedReadByte(address));
    memory.TellRead(address, value);
    return value;
}

uint16_t CHc11Cpu::TellingReadWord(uint16_t address) {
    const StorageByte* w = memory.WatchedReadWord(address);
    ++cycleCount;
    const uint8_t hi = uint8_t(w[0]);
    if (memory.ReadWatched(address)) memory.TellRead(address, hi);
    ++cycleCount;
    const uint8_t lo = uint8_t(w[1]);
    const uint16_t next = uint16_t(address + 1);
    if (memory.ReadWatched(next)) memory.TellRead(next, lo);
    return uint16_t(hi << 8 | lo);
}

void CHc11Cpu::TellingWriteWord(uint16_t address, uint16_t value) {
    StorageByte* w = memory.WatchedWriteWord(address);
    ++cycleCount;
    w[0] = StorageByte(value >> 8);
    if (memory.WriteWatched(address)) memory.TellWrite(address, uint8_t(value >> 8));
    ++cycleCount;
    w[1] = StorageByte(value);
    const uint16_t next = uint16_t(address + 1);
    if (memory.WriteWatched(next)) memory.TellWrite(next, uint8_t(value));
}

uint16_t CHc11Cpu::FetchWordBytes() {
    const uint8_t hi = FetchByte();
    return uint16_t(hi << 8 | FetchByte());
}

// A word of the timer's registers goes to the register block in one call
// when the page table hands it the word's page (unwatched) and the
// peripherals catch up lazily: both bytes are in the block, and so in one
// page unless the word crosses the page's end.
bool CHc11Cpu::TimerWordAccess(uint16_t address, bool write) const {
    if (timerEveryCycle || !registerBlockDevice->HoldsTimerWord(address) ||
        CMemoryMap::OffsetOf(address) == 0xFF)
        return false;
    return (write ? memory.WriteDevice(address) : memory.ReadDevice(address)) ==
           registerBlockDevice;
}

namespace {

// The word accesses byte by byte, apart, so that the paths before them need
// no frame.
[[gnu::noinline]] uint16_t ReadBytePair(CHc11Cpu& cpu, uint16_t address) {
    const uint8_t hi = cpu.ReadByte(address);
    return uint16_t(hi << 8 | cpu.ReadByte(uint16_t(address + 1)));
}

[[gnu::noinline]] void WriteBytePair(CHc11Cpu& cpu, uint16_t address, uint16_t value) {
    cpu.WriteByte(address, uint8_t(value >> 8));
    cpu.WriteByte(uint16_t(address + 1), uint8_t(value));
}

}  // namespace

uint16_t CHc11Cpu::ReadWordBytes(uint16_t address) {
    // A watched page's storage gives the word in one go, each byte told to
    // the watcher at its cycle as two reads would.
    if (const StorageByte* w = timerEveryCycle ? nullptr : memory.WatchedReadWord(address)) {
        ++cycleCount;
        const uint8_t hi = uint8_t(w[0]);
        if (memory.ReadWatched(address)) [[unlikely]]
            memory.TellRead(address, hi);
        ++cycleCount;
        const uint8_t lo = uint8_t(w[1]);
        const uint16_t next = uint16_t(address + 1);
        if (memory.ReadWatched(next)) [[unlikely]]
            memory.TellRead(next, lo);
        return uint16_t(hi << 8 | lo);
    }
    if (TimerWordAccess(address, false)) return registerBlockDevice->ReadWord(address, cycleCount);
    return ReadBytePair(*this, address);
}

void CHc11Cpu::WriteWordBytes(uint16_t address, uint16_t value) {
    // A watched page's storage takes the word in one go as well.
    if (!timerEveryCycle && memory.WriteWatchedWord(address, value)) {
        cycleCount += 2;
        return;
    }
    if (TimerWordAccess(address, true))
        return registerBlockDevice->WriteWord(address, value, cycleCount);
    WriteBytePair(*this, address, value);
}

uint16_t CHc11Cpu::PullWordBytes() {
    const uint8_t hi = Pull();
    return uint16_t(hi << 8 | Pull());
}

void CHc11Cpu::FetchVectorBytes(uint16_t offset) {
    const uint16_t address = uint16_t(vectorBase + offset);
    Tick();
    const uint8_t hi = memory.Read(address);
    Tick();
    PC = uint16_t(hi << 8 | memory.Read(uint16_t(address + 1)));
}

void CHc11Cpu::PushFrame() {
    // Nine bytes at once into plain storage when the peripherals catch up
    // lazily.
    if (StorageByte* f = memory.WritableBytes(uint16_t(SP - 8), 9); f && !timerEveryCycle) {
        cycleCount += 9;
        InterruptEntry::StoreFrame(*this, f);
        SP = uint16_t(SP - 9);
        return;
    }
    PushWord(PC);
    PushWord(Y);
    PushWord(X);
    Push(A);
    Push(B);
    Push(CCR);
}

// A step from outside the run loop: anything may have changed since the last.
void CHc11Cpu::Step() {
    interrupts.Changed();
    StepInline();
}

// While STOP holds the processor the peripherals are held completely: the
// step (its opcode fetch) is counted, but they are told to skip it. The
// opcode is read before the cycle is counted, so that a STOP in the register
// block, whose read brings the peripherals up to date, does not show them the
// held cycle.
//
// STOP holds only as long as the processor still sits on it as it stopped:
// once PC, CCR or the opcode byte have been changed from outside (the MCU or
// memory window), the stopped state ends and the step runs normally.
void CHc11Cpu::StepStopped() {
    events.SyncAll();
    const uint8_t opcode = memory.Read(PC);
    if (opcode != 0xCF || PC != stopPc || CCR != stopHeldCcr) {
        stopped = false;
        return Step();
    }
    // The held fetch is skipped before the handler runs: a wake-up's
    // oscillator delay (OPTION.DLY) is time the peripherals see.
    ++PC;
    ++cycleCount;
    events.Skip(1);
    (timerEveryCycle ? everyCycleHandlerTable : handlerTable)[opcode](*this);
    if (resetRequested) PerformRequestedReset();  // the clock monitor
}

// The bus cycles of SWI: the opcode fetch and the byte after it (both
// discarded), the nine-byte frame, one cycle, the vector: 14 in all, for XIRQ
// as for a maskable source.
void CHc11Cpu::EnterInterrupt() {
    StorageByte* f = timerEveryCycle ? nullptr : memory.WritableBytes(uint16_t(SP - 8), 9);
    if (f) [[likely]] {
        cycleCount += 2 + 9 + 1;
        InterruptEntry::StoreFrame(*this, f);
        SP = uint16_t(SP - 9);
    } else {
        Tick();
        Tick();
        PushFrame();
        Tick();
    }
    ServiceInterrupt();
}
