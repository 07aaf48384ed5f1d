#pragma once

#include <cstdint>
#include <memory>

#include "core/Ccr.h"
#include "core/MemoryMap.h"
#include "periph/EventScheduler.h"
#include "periph/InterruptRequests.h"
#include "periph/IoRegisters.h"
#include "periph/ParallelIo.h"
#include "periph/Pin.h"
#include "periph/ResetLine.h"
#include "periph/RegisterProtection.h"
#include "periph/StrobeB.h"

class CAdc;
class CCop;
class CEeprom;
class CRamDevice;
class CRomDevice;
class CSpi;
class CRegisterBlockDevice;
class CSci;
class CTimerUnit;

// The emulated M68HC11: register record, bus-cycle counter, memory map with
// its devices, the register block and the on-chip peripherals (the timer, the
// serial port and the strobe logic). The peripherals know only their CPeripheralContext; the
// processor reaches them through the event scheduler and the interrupt
// requests, and the register block through the memory map. The A/D
// converter, the EEPROM, the COP and the SPI are made beside the timer; the
// COP resets the chip through the reset line (CResetLine).
class CHc11Cpu final : public CResetLine {
public:
    CHc11Cpu();
    ~CHc11Cpu();
    CHc11Cpu(const CHc11Cpu&) = delete;
    CHc11Cpu& operator=(const CHc11Cpu&) = delete;

    // Register record. D is A:B and is not stored.
    uint8_t A = 0;
    uint8_t B = 0;
    uint8_t CCR = 0;
    uint16_t X = 0;
    uint16_t Y = 0;
    uint16_t PC = 0;
    uint16_t SP = 0;

    // The E-clock: bus cycles since reset, wrapping at 2^32. Every bus cycle
    // adds one (Tick). The peripherals lag behind it and catch up when they
    // are next observed (CScheduledDevice::Sync); while one catches up it sets
    // cycleCount to each cycle it steps, so that what it drives is seen at
    // that cycle, and puts it back when done. Nothing else writes it but a
    // reset.
    uint32_t cycleCount = 0;

    CPin STRA;
    CPin STRB;

    CMemoryMap memory;
    CRegisterBlockDevice* registerBlockDevice = nullptr;
    CRamDevice* internalRam = nullptr;
    CRomDevice* bootstrapRom = nullptr;

    CEventScheduler events{cycleCount};
    CInterruptRequests interrupts;

private:
    std::unique_ptr<CTimerUnit> timerUnit;

public:
    CTimerUnit& timer;  // periph/TimerUnit.h, periph/TimerUnitStep.h
    CRegisterProtection protection;
    CIoRegisters io;
    CStrobeB strobeB;
    CParallelIo parallelIo;

private:
    std::unique_ptr<CAdc> adcUnit;
    std::unique_ptr<CEeprom> eepromUnit;
    std::unique_ptr<CCop> copUnit;
    std::unique_ptr<CSpi> spiUnit;

public:
    CAdc& adc;        // periph/Adc.h
    CEeprom& eeprom;  // periph/Eeprom.h
    CCop& cop;        // periph/Cop.h
    CSpi& spi;        // periph/Spi.h

    // The resets the chip made of itself (COP failure, clock monitor) since
    // it was built, the last one's cause and the cycle count just before it.
    uint32_t chipResets = 0;
    ResetCause lastResetCause = ResetCause::External;
    uint32_t cyclesBeforeReset = 0;
    // A peripheral's request; performed at the end of the step.
    void RequestReset(ResetCause cause) override;

private:
    std::unique_ptr<CSci> sciUnit;

public:
    CSci& sci;  // periph/Sci.h

    bool xBitCleared = false;
    bool stopped = false;
    bool waiting = false;
    bool xirqLine = true;  // true = high = not asserted
    bool irqLine = true;
    bool irqEdgeSeen = false;
    uint16_t vectorBase = 0xFFC0;
    int mode = 1;  // MODB:MODA: 0 bootstrap, 1 special test, 2 single-chip, 3 expanded
    uint8_t waitSavedCcr = 0;
    uint8_t stopSavedCcr = 0;
    // Where WAI waits and the stack it left; where STOP holds the processor,
    // and the CCR it holds there.
    uint16_t waitPc = 0;
    uint16_t waitSp = 0;
    uint16_t stopPc = 0;
    uint8_t stopHeldCcr = 0;
    // Stopped by STOP with nothing left that could wake it: I and X both
    // masked before STOP and the XIRQ line high. Only the user (XIRQ, reset,
    // an edit) can end it.
    bool StopHasNoWakeUp() const {
        return stopped && (stopSavedCcr & Ccr::I) && (stopSavedCcr & Ccr::X) && xirqLine;
    }

    // Reset, lines (processor state). The cause selects the vector.
    void Reset(ResetCause cause = ResetCause::External);
    void SetXirqLine(bool level) { xirqLine = level; }
    void SetIrqLine(bool level);
    bool XirqLine() const { return xirqLine; }
    bool IrqLine() const { return irqLine; }
    bool IsIrqPending() const {
        if (io.option.value & 0x20) return irqEdgeSeen;
        return !irqLine;
    }
    // The pending test of Step and WAI: the IRQ pin, the parallel I/O's STAF
    // with STAI (which share IRQ's vector) or a peripheral's source.
    // A peripheral's flags change only at its events, so those that are due
    // are synced first and the others may lag.
    bool AnyMaskablePending() {
        if (events.Due(cycleCount)) [[unlikely]] {
            events.SyncDue();
            interrupts.Changed();
        }
        return IsIrqPending() || (io.pioc.value & 0xC0) == 0xC0 ||
               interrupts.PendingSinceChange() != 0;
    }

    // Execution loop. StepInline is Step for the run loop, which inlines it
    // (core/Hc11CpuStep.h).
    void Step();
    inline void StepInline();
    // Step's interrupt entry: XIRQ, or the nine-byte frame and the vector of
    // the maskable source that wins.
    void EnterInterrupt(bool xirq);
    void StepStopped();
    // The end of a step at which some peripheral's event is due: syncs it,
    // then performs a reset a peripheral asked for.
    void SyncDueEvents() {
        events.SyncDue();
        interrupts.Changed();
        if (resetRequested) [[unlikely]]
            PerformRequestedReset();
    }
    void PerformRequestedReset();
    bool resetRequested = false;
    ResetCause requestedReset = ResetCause::External;
    // One bus cycle: the peripherals step it when they next catch up (see
    // cycleCount). The cycles of a step that begins with the processor
    // stopped by STOP do not reach them at all (Step).
    void Tick() {
        ++cycleCount;
        if (timerEveryCycle) [[unlikely]]
            SyncEveryCycle();
    }
    // The every-cycle mode's part of a bus cycle: the timer steps it, one
    // Step and no shortcut past cycles that only count, and every other
    // peripheral is synced.
    void SyncEveryCycle();
    // Steps the peripherals inside every bus cycle instead of when they are
    // next observed. Slower, and identical in every result: the tests compare
    // the two ways.
    bool timerEveryCycle = false;
    void ExecuteInstruction();
    void Push(uint8_t value) {
        Tick();
        memory.Write(SP, value);
        --SP;
    }
    void FetchVector(uint16_t offset);
    void ServiceInterrupt();
    // Pushes PC, Y, X, A, B and CCR: the nine-byte frame of SWI, WAI and
    // interrupt entry.
    void PushFrame();

    // Double accumulator.
    uint16_t D() const { return uint16_t(A << 8 | B); }
    void SetD(uint16_t d) {
        A = uint8_t(d >> 8);
        B = uint8_t(d);
    }

    // Operand fetches and effective addresses; each bus cycle is one Tick.
    uint8_t FetchByte() {
        Tick();
        return memory.Read(PC++);
    }
    // The word accesses take both bytes at once from plain storage when the
    // peripherals catch up lazily: nothing can tell the difference.
    uint16_t FetchWord() {
        if (const uint8_t* w = memory.ReadableWord(PC); w && !timerEveryCycle) [[likely]] {
            cycleCount += 2;
            PC = uint16_t(PC + 2);
            return uint16_t(w[0] << 8 | w[1]);
        }
        const uint8_t hi = FetchByte();
        return uint16_t(hi << 8 | FetchByte());
    }
    uint16_t DirectAddress() { return FetchByte(); }
    uint16_t ExtendedAddress() { return FetchWord(); }
    uint16_t IndexedAddress(uint16_t index) {
        const uint16_t a = uint16_t(index + FetchByte());
        Tick();
        return a;
    }
    uint16_t RelativeTarget() {
        const int8_t off = int8_t(FetchByte());
        return uint16_t(PC + off);
    }

    // Data and stack accesses.
    uint8_t ReadByte(uint16_t address) {
        Tick();
        return memory.Read(address);
    }
    uint16_t ReadWord(uint16_t address) {
        if (const uint8_t* w = memory.ReadableWord(address); w && !timerEveryCycle) [[likely]] {
            cycleCount += 2;
            return uint16_t(w[0] << 8 | w[1]);
        }
        const uint8_t hi = ReadByte(address);
        return uint16_t(hi << 8 | ReadByte(uint16_t(address + 1)));
    }
    void WriteByte(uint16_t address, uint8_t value) {
        Tick();
        memory.Write(address, value);
    }
    void WriteWord(uint16_t address, uint16_t value) {
        if (uint8_t* w = memory.WritableWord(address); w && !timerEveryCycle) [[likely]] {
            cycleCount += 2;
            w[0] = uint8_t(value >> 8);
            w[1] = uint8_t(value);
            return;
        }
        // A watched page's storage takes the word in one go as well.
        if (!timerEveryCycle && memory.WriteWatchedWord(address, value)) {
            cycleCount += 2;
            return;
        }
        WriteByte(address, uint8_t(value >> 8));
        WriteByte(uint16_t(address + 1), uint8_t(value));
    }
    uint8_t Pull() {
        Tick();
        return memory.Read(++SP);
    }
    void PushWord(uint16_t value) {
        Push(uint8_t(value));
        Push(uint8_t(value >> 8));
    }
    uint16_t PullWord() {
        if (const uint8_t* w = memory.ReadableWord(uint16_t(SP + 1)); w && !timerEveryCycle)
            [[likely]] {
            cycleCount += 2;
            SP = uint16_t(SP + 2);
            return uint16_t(w[0] << 8 | w[1]);
        }
        const uint8_t hi = Pull();
        return uint16_t(hi << 8 | Pull());
    }
    // n bus cycles with no access: one add, unless the peripherals step
    // inside every cycle.
    void InternalCycles(int n) {
        if (timerEveryCycle) [[unlikely]] {
            for (int i = 0; i < n; ++i)
                Tick();
            return;
        }
        cycleCount += uint32_t(n);
    }

    // Flag helpers; mask selects the condition codes they update.
    uint8_t Add8(uint8_t a, uint8_t b, uint8_t carryIn, uint8_t mask);
    uint8_t Sub8(uint8_t a, uint8_t b, uint8_t borrowIn, uint8_t mask);
    uint16_t Add16(uint16_t a, uint16_t b, uint8_t mask);
    uint16_t Sub16(uint16_t a, uint16_t b, uint8_t mask);
    void SetNZ8(uint8_t r) {
        CCR = uint8_t((CCR & ~(Ccr::N | Ccr::Z | Ccr::V)) | (r & 0x80 ? Ccr::N : 0) |
                      (r == 0 ? Ccr::Z : 0));
    }
    void SetNZ16(uint16_t r) {
        CCR = uint8_t((CCR & ~(Ccr::N | Ccr::Z | Ccr::V)) | (r & 0x8000 ? Ccr::N : 0) |
                      (r == 0 ? Ccr::Z : 0));
    }
    void SetFlag(uint8_t bit, bool on) { CCR = uint8_t(on ? CCR | bit : CCR & ~bit); }
    bool Flag(uint8_t bit) const { return (CCR & bit) != 0; }
};

#include "core/Flags.h"
