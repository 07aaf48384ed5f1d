// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Hc11Cpu.h"

#include "core/PseudoVectors.h"
#include "core/EepromDevice.h"
#include "core/RegisterBlockDevice.h"
#include "periph/Adc.h"
#include "periph/Cop.h"
#include "periph/Spi.h"
#include "periph/Sci.h"
#include "periph/TimerUnit.h"

template <class T>
T& CHc11Cpu::Own(std::unique_ptr<T> unit) {
    T& u = *unit;
    units.push_back({T::kUnitKind, Count<T>(), &u});
    ownedUnits.push_back(std::move(unit));
    return u;
}

namespace {

// The memory of that kind the description gives, which this machine has
// always: a description without it cannot be built.
const SMemoryInfo& MemoryOf(const SChipDescription& chip, MemoryKind kind) {
    const SMemoryInfo* m = chip.Memory(kind);
    if (!m || m->size == 0) std::abort();
    return *m;
}

// The register block's dispatch is compiled for the timer's registers where
// every variant has them (CRegisterBlockDevice); a description must agree.
void CheckTimerHooks(const SChipDescription& chip) {
    using namespace RegisterHook;
    for (const uint8_t hook :
         {kCountFreeRead, kCountFreeWrite, kRequestFreeWrite, kFlagClearWrite, kMovesTimerEvent})
        if (chip.OffsetsWith(hook) != Chips::kStandard.OffsetsWith(hook)) std::abort();
}

// Whether the description gives the unit registers.
bool HasUnit(const SChipDescription& chip, UnitKind kind) {
    for (const SRegisterInfo& r : chip.registers)
        if (r.owner == kind) return true;
    return false;
}

}  // namespace

CHc11Cpu::CHc11Cpu(const SChipDescription& chip_)
    : chip(chip_),
      timerUnit(
          std::make_unique<CTimerUnit>(CPeripheralContext{io, cycleCount, events, interrupts})),
      timer(*timerUnit),
      protection(CPeripheralContext{io, cycleCount, events, interrupts}),
      io(chip_, timer, strobeB, protection),
      strobeB(io.pioc, STRB),
      parallelIo(CPeripheralContext{io, cycleCount, events, interrupts}, STRA, STRB) {
    if (!chip.Problem().empty()) std::abort();  // a description error: see Problem
    CheckTimerHooks(chip);
    CCR = 0;
    const CPeripheralContext context{io, cycleCount, events, interrupts};
    interrupts.SetChain(chip.sources);
    timer.InstallRegisters(protection, chip.sources);
    units.push_back({UnitKind::Timer, 0, &timer});
    units.push_back({UnitKind::ParallelIo, 0, &parallelIo});
    if (HasUnit(chip, UnitKind::Adc)) Own(std::make_unique<CAdc>(context));
    // The EEPROM's registers are on every chip, its array where the
    // description has one.
    const SMemoryInfo* described = chip.Memory(MemoryKind::Eeprom);
    const SMemoryInfo array = described ? *described : SMemoryInfo{MemoryKind::Eeprom, 0, 0};
    CEeprom& eeprom = Own(std::make_unique<CEeprom>(context, array));
    Own(std::make_unique<CCop>(context, *this));
    for (const SSpiInstance& spi : chip.spis)
        Own(std::make_unique<CSpi>(context, spi));
    for (const SSciInstance& sci : chip.scis)
        Own(std::make_unique<CSci>(context, sci));

    const SMemoryInfo& ram = MemoryOf(chip, MemoryKind::Ram);
    const SMemoryInfo& vectors = MemoryOf(chip, MemoryKind::VectorRam);
    const SMemoryInfo& boot = MemoryOf(chip, MemoryKind::BootRom);
    internalRam = new CRamDevice(ram.start, uint16_t(ram.size - 1));
    registerBlockDevice = new CRegisterBlockDevice(0x1000, io, timer, events, interrupts);
    vectorPage = new CRamDevice(vectors.start, uint16_t(vectors.size - 1));
    bootstrapRom = new CRomDevice(boot.start, uint16_t(boot.size - 1));
    bootstrapRom->enabled = false;
    io.init.registerBlock = registerBlockDevice;
    io.init.internalRam = internalRam;
    io.hprio.bootRom = bootstrapRom;
    memory.AddDevice(registerBlockDevice);
    memory.AddDevice(vectorPage);
    memory.AddDevice(internalRam);
    memory.AddDevice(bootstrapRom);
    eepromDevice = new CEepromDevice(eeprom, array);
    memory.AddDevice(eepromDevice);
    xirqLine = true;
    irqLine = true;
    irqEdgeSeen = false;
    mode = 1;
    Reset();
}

CHc11Cpu::~CHc11Cpu() = default;

void CHc11Cpu::Reset(ResetCause cause) {
    events.SyncAll();
    resetRequested = false;
    CCR = Ccr::S | Ccr::X | Ccr::I;
    io.Reset(mode);
    cycleCount = 0;
    events.ClockReset();  // also: the register reset stored TCNT and TOCx directly
    stopped = false;
    waiting = false;
    if (mode == 0) {
        for (unsigned n = 0; CSpi* spi = Find<CSpi>(n); ++n)
            spi->SetWiredOr();
        for (int n = 0; n <= 5; ++n)
            io.portD.SetPinKind(n, PinKind::Dedicated);
        vectorBase = 0xBFC0;
        bootstrapRom->SetEnabled(true);
        WritePseudoVectors(vectorBase,
                           [this](uint16_t a, uint8_t v) { bootstrapRom->Program(a, v); });
    } else {
        vectorBase = mode == 1 ? 0xBFC0 : 0xFFC0;
        bootstrapRom->SetEnabled(false);
    }
    FetchVector(cause == ResetCause::Cop ? 0x3A : cause == ResetCause::ClockMonitor ? 0x3C : 0x3E);
    events.SyncAll();
    interrupts.Changed();
    xBitCleared = false;
}

void CHc11Cpu::RequestReset(ResetCause cause) {
    if (resetRequested) return;
    resetRequested = true;
    requestedReset = cause;
}

void CHc11Cpu::PerformRequestedReset() {
    resetRequested = false;
    ++chipResets;
    lastResetCause = requestedReset;
    cyclesBeforeReset = cycleCount;
    Reset(requestedReset);
}

void CHc11Cpu::SyncEveryCycle() {
    timer.StepEveryCycle();
    events.SyncAll();
    interrupts.Changed();
}

void CHc11Cpu::SetIrqLine(bool level) {
    if ((io.option.value & 0x20) && irqLine && !level) irqEdgeSeen = true;
    irqLine = level;
    interrupts.Changed();
}
