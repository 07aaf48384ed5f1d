// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <type_traits>
#include <vector>

#include "core/Ccr.h"
#include "core/MemoryMap.h"
#include "core/ServiceEvent.h"
#include "periph/ChipDescription.h"
#include "periph/Chips.h"
#include "periph/EClockTotal.h"
#include "periph/EventScheduler.h"
#include "periph/InterruptRequests.h"
#include "periph/IoRegisters.h"
#include "periph/ParallelIo.h"
#include "periph/Pin.h"
#include "periph/ResetLine.h"
#include "periph/RegisterProtection.h"
#include "periph/StrobeB.h"

// N and Z of each byte value.
inline constexpr std::array<uint8_t, 256> kNzOfByte = [] {
    std::array<uint8_t, 256> t{};
    for (unsigned r = 0; r < 256; ++r)
        t[r] = uint8_t((r & 0x80 ? Ccr::N : 0) | (r == 0 ? Ccr::Z : 0));
    return t;
}();

class CAdc;
class CCop;
class CEeprom;
class CEepromDevice;
class CRamDevice;
class CRomDevice;
class CSpi;
class CRegisterBlockDevice;
class CSci;
class CTimerUnit;

// The emulated M68HC11: register record, bus-cycle counter, memory map with
// its devices, the register block and the on-chip peripherals, all made from
// the chip's description (periph/ChipDescription.h) when it is built. The
// peripherals know only their CPeripheralContext and their instance's
// parameters; the processor reaches them through the event scheduler and the
// interrupt requests, and their registers through the memory map. Everything
// else finds a unit by its kind and instance (Find, Unit). The COP resets the
// chip through the reset line (CResetLine).
class CHc11Cpu final : public CResetLine {
public:
    explicit CHc11Cpu(const SChipDescription& chip = Chips::kStandard);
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

    // What this chip is made of.
    const SChipDescription& chip;

    CMemoryMap memory;
    CRegisterBlockDevice* registerBlockDevice = nullptr;
    CRamDevice* internalRam = nullptr;
    CRomDevice* bootstrapRom = nullptr;
    CRamDevice* vectorPage = nullptr;  // the classic chip's RAM at 0xFF00-0xFFFF
    CEepromDevice* eepromDevice = nullptr;

    CEventScheduler events{cycleCount};
    CInterruptRequests interrupts;
    // The run loop's window (core/RunLoop.h).
    CServiceEvent serviceEvent{events, cycleCount};
    // The E cycles since the chip was built, in 64 bits: never wraps and
    // goes on across resets. For stamps and counts that a user reads.
    CEClockTotal eClockTotal{events, cycleCount};

private:
    std::unique_ptr<CTimerUnit> timerUnit;

public:
    CTimerUnit& timer;  // periph/TimerUnit.h, periph/TimerUnitStep.h
    CRegisterProtection protection;
    CIoRegisters io;
    CStrobeB strobeB;
    CParallelIo parallelIo;

    // The on-chip unit of kind T (CSci, CSpi, CAdc, CEeprom, CCop,
    // CTimerUnit) and that instance, from 0 ("the first SCI"); null when the
    // chip has none.
    template <class T>
    T* Find(unsigned instance = 0) const {
        for (const SUnit& u : units)
            if (u.kind == T::kUnitKind && u.instance == instance) return static_cast<T*>(u.unit);
        return nullptr;
    }
    // The same for a unit every chip has (every variant has an SCI, an SPI
    // and an A/D converter).
    template <class T>
    T& Unit(unsigned instance = 0) const {
        T* unit = Find<T>(instance);
        if (!unit) std::abort();  // the description lacks a unit of every variant
        return *unit;
    }
    // How many instances of T the chip has.
    template <class T>
    unsigned Count() const {
        unsigned n = 0;
        for (const SUnit& u : units)
            n += u.kind == T::kUnitKind;
        return n;
    }

    // The resets the chip made of itself (COP failure, clock monitor) since
    // it was built, the last one's cause and the cycle count just before it.
    uint32_t chipResets = 0;
    ResetCause lastResetCause = ResetCause::External;
    uint32_t cyclesBeforeReset = 0;
    // A peripheral's request; performed at the end of the step.
    void RequestReset(ResetCause cause) override;

private:
    struct SUnit {
        UnitKind kind;
        unsigned instance;
        CScheduledDevice* unit;
    };
    template <class T>
    T& Own(std::unique_ptr<T> unit);
    std::vector<SUnit> units;
    std::vector<std::unique_ptr<CScheduledDevice>> ownedUnits;

public:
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
    void SetXirqLine(bool level) {
        xirqLine = level;
        interrupts.Changed();
    }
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
    // are synced first and the others may lag; an answer of none stands
    // until something changes (CInterruptRequests::Quiet). Between two steps
    // no event is due while it stands: a step that ends with one due syncs
    // it and calls Changed. WAI, which tests after cycles of its own, first
    // syncs what became due in them.
    bool AnyMaskablePending() {
        if (interrupts.Quiet()) [[likely]]
            return false;
        return AskMaskablePending();
    }
    bool AskMaskablePending();

    // Execution loop. StepInline is Step for the run loop, which inlines it
    // (core/Hc11CpuStep.h); StepIn is its body for one timer mode, for a loop
    // that chose the mode once.
    void Step();
    inline void StepInline();
    // kMayBeHeld false: the caller knows that STOP does not hold the
    // processor (the last step said so).
    template <bool kEveryCycle, bool kMayBeHeld = true>
    inline bool StepIn();
    template <bool kEveryCycle, bool kMayBeHeld>
    inline bool StepIn(uint32_t& pc);
    // The interrupt entry the long way: the nine-byte frame, then the vector
    // of XIRQ or of the maskable source that wins, chosen after the frame is
    // stacked (ServiceInterrupt). The step's entry (InterruptEntry::Take)
    // comes here for XIRQ, for a frame outside plain storage and in the
    // every-cycle mode.
    void EnterInterrupt();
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
    //
    // The bus helpers below exist twice: as templates on the timer mode
    // (kEveryCycle equal to timerEveryCycle), which the instruction handlers
    // use, each handler being instantiated for either mode, and as plain
    // members that ask timerEveryCycle, for everything outside the handlers.
    template <bool kEveryCycle>
    [[gnu::always_inline]] void Tick() {
        ++cycleCount;
        if constexpr (kEveryCycle) SyncEveryCycle();
    }
    void Tick() { timerEveryCycle ? Tick<true>() : Tick<false>(); }
    // The every-cycle mode's part of a bus cycle: the timer steps it, one
    // Step and no shortcut past cycles that only count, and every other
    // peripheral is synced.
    void SyncEveryCycle();
    // Steps the peripherals inside every bus cycle instead of when they are
    // next observed. Slower, and identical in every result: the tests compare
    // the two ways. Set it between runs, not during one.
    bool timerEveryCycle = false;
    void ExecuteInstruction();
    // A byte on the bus. When the peripherals catch up lazily, a device's
    // access (one that plain storage does not answer) is out of line, and so
    // is a watched byte's, which the watcher hears of; a watched page's other
    // bytes are read inline. Every such call is the last thing its access
    // does and nothing of the handler waits across it in a register (PC is
    // read back from the processor after it): the handler's plain path then
    // saves and restores no registers of the host at its entry and exit.
    template <bool kEveryCycle>
    [[gnu::always_inline]] uint8_t BusRead(uint16_t address) {
        if constexpr (!kEveryCycle) {
            if (const StorageByte* r = memory.ReadableByte(address)) [[likely]]
                return uint8_t(*r);
            if (const StorageByte* r = memory.WatchedReadByte(address)) [[unlikely]] {
                if (memory.ReadWatched(address)) [[unlikely]]
                    return TellingRead(address);
                return uint8_t(*r);
            }
            return memory.Read(address);
        }
        return memory.Read(address);
    }
    // A byte written to a watched page goes to its storage inline, as a read
    // does; the watcher hears of it out of line, the call last, as above.
    template <bool kEveryCycle>
    [[gnu::always_inline]] void BusWrite(uint16_t address, uint8_t value) {
        if constexpr (!kEveryCycle) {
            if (StorageByte* w = memory.WritableBytes(address, 1)) [[likely]] {
                *w = StorageByte(value);
                return;
            }
            // A watched page's other bytes are written inline; a watched byte
            // goes to the device path, which tells the watcher.
            if (StorageByte* w = memory.WatchedWriteByte(address)) [[unlikely]] {
                if (!memory.WriteWatched(address)) [[likely]] {
                    *w = StorageByte(value);
                    return;
                }
            }
            return memory.DeviceWrite(address, value);
        }
        memory.Write(address, value);
    }
    template <bool kEveryCycle>
    [[gnu::always_inline]] void Push(uint8_t value) {
        Tick<kEveryCycle>();
        BusWrite<kEveryCycle>(SP, value);
        --SP;
    }
    void Push(uint8_t value) { timerEveryCycle ? Push<true>(value) : Push<false>(value); }
    // The vector at vectorBase + offset into PC: two bus cycles, in one go
    // from plain storage when the peripherals catch up lazily.
    void FetchVector(uint16_t offset) {
        if (!timerEveryCycle) {
            if (const StorageByte* w = memory.ReadableWord(uint16_t(vectorBase + offset)))
                [[likely]] {
                cycleCount += 2;
                PC = Word(w);
                return;
            }
        }
        FetchVectorBytes(offset);
    }
    void FetchVectorBytes(uint16_t offset);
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

    // The big-endian word of two bytes of plain storage.
    static uint16_t Word(const StorageByte* w) {
        return uint16_t(uint8_t(w[0]) << 8 | uint8_t(w[1]));
    }

    // Operand fetches and effective addresses; each bus cycle is one Tick.
    template <bool kEveryCycle>
    [[gnu::always_inline]] uint8_t FetchByte() {
        Tick<kEveryCycle>();
        return BusRead<kEveryCycle>(PC++);
    }
    uint8_t FetchByte() { return timerEveryCycle ? FetchByte<true>() : FetchByte<false>(); }
    // The word accesses take both bytes at once from plain storage when the
    // peripherals catch up lazily: nothing can tell the difference.
    template <bool kEveryCycle>
    [[gnu::always_inline]] uint16_t FetchWord() {
        if constexpr (!kEveryCycle) {
            if (const StorageByte* w = memory.ReadableWord(PC)) [[likely]] {
                cycleCount += 2;
                PC = uint16_t(PC + 2);
                return Word(w);
            }
            return FetchWordBytes();
        }
        return FetchWordBytes();
    }
    // A watched byte or word that the watcher hears of, out of line: each
    // byte at its cycle, as two reads or writes would have it.
    uint8_t TellingRead(uint16_t address);
    uint16_t TellingReadWord(uint16_t address);
    void TellingWriteWord(uint16_t address, uint16_t value);
    // The word accesses byte by byte, out of line.
    uint16_t FetchWordBytes();
    uint16_t ReadWordBytes(uint16_t address);
    void WriteWordBytes(uint16_t address, uint16_t value);
    bool TimerWordAccess(uint16_t address, bool write) const;
    uint16_t PullWordBytes();
    template <bool kEveryCycle>
    [[gnu::always_inline]] uint16_t DirectAddress() {
        return FetchByte<kEveryCycle>();
    }
    template <bool kEveryCycle>
    [[gnu::always_inline]] uint16_t ExtendedAddress() {
        return FetchWord<kEveryCycle>();
    }
    template <bool kEveryCycle>
    [[gnu::always_inline]] uint16_t IndexedAddress(uint16_t index) {
        const uint16_t a = uint16_t(index + FetchByte<kEveryCycle>());
        Tick<kEveryCycle>();
        return a;
    }
    template <bool kEveryCycle>
    [[gnu::always_inline]] uint16_t RelativeTarget() {
        const int8_t off = int8_t(FetchByte<kEveryCycle>());
        return uint16_t(PC + off);
    }

    // Data and stack accesses.
    template <bool kEveryCycle>
    [[gnu::always_inline]] uint8_t ReadByte(uint16_t address) {
        Tick<kEveryCycle>();
        return BusRead<kEveryCycle>(address);
    }
    uint8_t ReadByte(uint16_t address) {
        return timerEveryCycle ? ReadByte<true>(address) : ReadByte<false>(address);
    }
    template <bool kEveryCycle>
    [[gnu::always_inline]] uint16_t ReadWord(uint16_t address) {
        if constexpr (!kEveryCycle) {
            if (const StorageByte* w = memory.ReadableWord(address)) [[likely]] {
                cycleCount += 2;
                return Word(w);
            }
            if (const StorageByte* w = memory.WatchedReadWord(address)) [[unlikely]] {
                if (memory.ReadWatched(address) || memory.ReadWatched(uint16_t(address + 1)))
                    [[unlikely]]
                    return TellingReadWord(address);
                cycleCount += 2;
                return Word(w);
            }
            return ReadWordBytes(address);
        }
        return ReadWordBytes(address);
    }
    template <bool kEveryCycle>
    [[gnu::always_inline]] void WriteByte(uint16_t address, uint8_t value) {
        Tick<kEveryCycle>();
        BusWrite<kEveryCycle>(address, value);
    }
    void WriteByte(uint16_t address, uint8_t value) {
        timerEveryCycle ? WriteByte<true>(address, value) : WriteByte<false>(address, value);
    }
    template <bool kEveryCycle>
    [[gnu::always_inline]] void WriteWord(uint16_t address, uint16_t value) {
        if constexpr (!kEveryCycle) {
            if (StorageByte* w = memory.WritableWord(address)) [[likely]] {
                cycleCount += 2;
                w[0] = StorageByte(value >> 8);
                w[1] = StorageByte(value);
                return;
            }
            if (StorageByte* w = memory.WatchedWriteWord(address)) [[unlikely]] {
                if (memory.WriteWatched(address) || memory.WriteWatched(uint16_t(address + 1)))
                    [[unlikely]]
                    return TellingWriteWord(address, value);
                cycleCount += 2;
                w[0] = StorageByte(value >> 8);
                w[1] = StorageByte(value);
                return;
            }
            return WriteWordBytes(address, value);
        }
        WriteWordBytes(address, value);
    }
    template <bool kEveryCycle>
    [[gnu::always_inline]] uint8_t Pull() {
        Tick<kEveryCycle>();
        return BusRead<kEveryCycle>(++SP);
    }
    uint8_t Pull() { return timerEveryCycle ? Pull<true>() : Pull<false>(); }
    template <bool kEveryCycle>
    [[gnu::always_inline]] void PushWord(uint16_t value) {
        Push<kEveryCycle>(uint8_t(value));
        Push<kEveryCycle>(uint8_t(value >> 8));
    }
    void PushWord(uint16_t value) {
        timerEveryCycle ? PushWord<true>(value) : PushWord<false>(value);
    }
    template <bool kEveryCycle>
    uint16_t PullWord() {
        if constexpr (!kEveryCycle) {
            if (const StorageByte* w = memory.ReadableWord(uint16_t(SP + 1))) [[likely]] {
                cycleCount += 2;
                SP = uint16_t(SP + 2);
                return Word(w);
            }
            return PullWordBytes();
        }
        return PullWordBytes();
    }
    uint16_t PullWord() { return timerEveryCycle ? PullWord<true>() : PullWord<false>(); }
    // n bus cycles with no access: one add, unless the peripherals step
    // inside every cycle.
    template <bool kEveryCycle>
    void InternalCycles(int n) {
        if constexpr (kEveryCycle) {
            for (int i = 0; i < n; ++i)
                Tick<true>();
        } else {
            cycleCount += uint32_t(n);
        }
    }
    void InternalCycles(int n) {
        timerEveryCycle ? InternalCycles<true>(n) : InternalCycles<false>(n);
    }

    // Flag helpers; mask selects the condition codes they update.
    uint8_t Add8(uint8_t a, uint8_t b, uint8_t carryIn, uint8_t mask);
    uint8_t Sub8(uint8_t a, uint8_t b, uint8_t borrowIn, uint8_t mask);
    uint16_t Add16(uint16_t a, uint16_t b, uint8_t mask);
    uint16_t Sub16(uint16_t a, uint16_t b, uint8_t mask);
    void SetNZ8(uint8_t r) { CCR = uint8_t((CCR & ~(Ccr::N | Ccr::Z | Ccr::V)) | kNzOfByte[r]); }
    void SetNZ16(uint16_t r) {
        CCR = uint8_t((CCR & ~(Ccr::N | Ccr::Z | Ccr::V)) | ((r >> 12) & Ccr::N) |
                      (r == 0 ? Ccr::Z : 0));
    }
    void SetFlag(uint8_t bit, bool on) { CCR = uint8_t(on ? CCR | bit : CCR & ~bit); }
    bool Flag(uint8_t bit) const { return (CCR & bit) != 0; }
};

#include "core/Flags.h"
