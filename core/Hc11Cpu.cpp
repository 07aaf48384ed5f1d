#include "core/Hc11Cpu.h"

#include "core/PseudoVectors.h"
#include "core/EepromDevice.h"
#include "core/RegisterBlockDevice.h"
#include "periph/Adc.h"
#include "periph/Cop.h"
#include "periph/Spi.h"
#include "periph/Sci.h"
#include "periph/TimerUnit.h"

CHc11Cpu::CHc11Cpu()
    : timerUnit(
          std::make_unique<CTimerUnit>(CPeripheralContext{io, cycleCount, events, interrupts})),
      timer(*timerUnit),
      protection(CPeripheralContext{io, cycleCount, events, interrupts}),
      io(timer, strobeB, protection),
      strobeB(io.pioc, STRB),
      parallelIo(CPeripheralContext{io, cycleCount, events, interrupts}, STRA, STRB),
      adcUnit(std::make_unique<CAdc>(CPeripheralContext{io, cycleCount, events, interrupts})),
      eepromUnit(std::make_unique<CEeprom>(CPeripheralContext{io, cycleCount, events, interrupts})),
      copUnit(
          std::make_unique<CCop>(CPeripheralContext{io, cycleCount, events, interrupts}, *this)),
      spiUnit(std::make_unique<CSpi>(CPeripheralContext{io, cycleCount, events, interrupts})),
      adc(*adcUnit),
      eeprom(*eepromUnit),
      cop(*copUnit),
      spi(*spiUnit),
      sciUnit(std::make_unique<CSci>(CPeripheralContext{io, cycleCount, events, interrupts})),
      sci(*sciUnit) {
    CCR = 0;
    timer.InstallRegisters(protection);
    internalRam = new CRamDevice(0x0000, 512);
    registerBlockDevice = new CRegisterBlockDevice(0x1000, io, timer, events, interrupts);
    vectorPage = new CRamDevice(0xFF00, 255);
    bootstrapRom = new CRomDevice(0xBF00, 255);
    bootstrapRom->enabled = false;
    io.init.registerBlock = registerBlockDevice;
    io.init.internalRam = internalRam;
    io.hprio.bootRom = bootstrapRom;
    memory.AddDevice(registerBlockDevice);
    memory.AddDevice(vectorPage);
    memory.AddDevice(internalRam);
    memory.AddDevice(bootstrapRom);
    eepromDevice = new CEepromDevice(eeprom);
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
        io.spcr.value |= 0x20;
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
