// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/Eeprom.h"

#include "periph/IoRegisters.h"

namespace {

constexpr unsigned kPprogOffset = 0x3B;
constexpr unsigned kConfigOffset = 0x3F;
constexpr uint8_t kEpgm = 0x01;
constexpr uint8_t kEelat = 0x02;
constexpr uint8_t kErase = 0x04;
constexpr uint8_t kRow = 0x08;
constexpr uint8_t kByte = 0x10;
constexpr uint8_t kPtcon = 0x10;  // BPROT
constexpr uint8_t kEeon = 0x01;   // CONFIG
constexpr uint8_t kSmod = 0x40;   // HPRIO: a special mode

// The BPROT bit that protects the block of array offset `offset`.
uint8_t BlockBit(unsigned offset) {
    if (offset < 0x20) return 0x01;
    if (offset < 0xE0) return 0x02;
    if (offset < 0x1C0) return 0x04;
    return 0x08;
}

}  // namespace

CEeprom::CEeprom(const CPeripheralContext& context, const SMemoryInfo& array)
    : io(context.io),
      cycleCount(context.cycleCount),
      events(context.events),
      cells(array.size, 0xFF) {
    events.Attach(*this);
    io.Install(kPprogOffset, pprog);
    io.Install(kConfigOffset, config);
    io.AddRegisterReset(*this);
}

void CEeprom::RegisterReset() {
    const int16_t reset = io.chip.registers[kPprogOffset].reset;
    if (reset >= 0) pprogBits = uint8_t(reset);
}

void CEeprom::Sync() {
    if (programming && cycleCount - programStart >= kProgramCycles) Finish();
    events.Schedule(
        *this, programming ? programStart + kProgramCycles : cycleCount + CEventScheduler::kIdle);
}

void CEeprom::Skip(uint32_t n) {
    if (programming) programStart += n;
    Sync();
}

void CEeprom::ClockReset() {
    programming = false;
    latched = false;
    pprogBits = 0x00;
    io.config.value = uint8_t(configCell & configBits);
    ApplyEeon();
    Sync();
}

void CEeprom::ApplyEeon() {
    if (!window) return;
    window->ConfigApplied(io.config.value);
    window->MapEeprom(io.config.value & kEeon);
}

bool CEeprom::Latching() const {
    return (pprogBits & (kEelat | kEpgm)) == kEelat;
}

uint8_t CEeprom::Read(uint16_t offset) {
    Sync();
    return View(offset);
}

uint8_t CEeprom::View(uint16_t offset) const {
    if (pprogBits & kEelat) return latched ? latchData : 0xFF;
    return cells.empty() ? 0xFF : cells[offset % cells.size()];
}

void CEeprom::Write(uint16_t offset, uint8_t value) {
    Sync();
    if (Latching() && !cells.empty()) LatchWrite(int(offset % cells.size()), value);
}

void CEeprom::LatchWrite(int target, uint8_t value) {
    latched = true;
    latchTarget = target;
    latchData = value;
}

bool CEeprom::Protected(int target) const {
    if (!blockProtect) return false;
    const uint8_t bprot = io.bprot.value;
    if (target == kConfigTarget) return bprot & kPtcon;
    return bprot & BlockBit(unsigned(target));
}

void CEeprom::Finish() {
    programming = false;
    if (!latched) return;
    const uint8_t pprogValue = pprogBits;
    auto erase = [this](int target) {
        if (Protected(target)) return;
        if (target == kConfigTarget)
            configCell = 0xFF;
        else
            cells[size_t(target)] = 0xFF;
    };
    if (!(pprogValue & kErase)) {
        if (Protected(latchTarget)) return;
        if (latchTarget == kConfigTarget)
            configCell &= latchData;
        else
            cells[size_t(latchTarget)] &= latchData;
    } else if (pprogValue & kByte) {
        erase(latchTarget);
    } else if (pprogValue & kRow) {
        if (latchTarget == kConfigTarget) return erase(kConfigTarget);
        const int row = latchTarget & ~15;
        for (int i = row; i < row + 16; ++i)
            erase(i);
    } else {
        for (int i = 0; i < int(cells.size()); ++i)
            erase(i);
        if (latchTarget == kConfigTarget) erase(kConfigTarget);
    }
}

void CEeprom::WritePprog(uint8_t value) {
    Sync();
    const uint8_t old = pprogBits;
    uint8_t next = uint8_t(value & 0xDF);
    // EPGM can only come on while EELAT is already set and stays set.
    if ((next & kEpgm) && !((old & kEelat) && (next & kEelat))) next &= uint8_t(~kEpgm);
    pprogBits = next;
    if (!(next & kEelat)) latched = false;
    if ((next & kEpgm) && !(old & kEpgm)) {
        programming = true;
        programStart = cycleCount;
    } else if (!(next & kEpgm)) {
        programming = false;  // switched off before the time was up
    }
    Sync();
}

void CEeprom::WriteConfig(uint8_t value) {
    Sync();
    if (Latching()) return LatchWrite(kConfigTarget, value);
    if (!(io.hprio.value & kSmod)) return;
    io.config.value = uint8_t(value & configBits);
    ApplyEeon();
}

uint8_t CEeprom::Pprog::Read() {
    return eeprom.pprogBits;
}

void CEeprom::Pprog::Write(uint8_t value) {
    eeprom.WritePprog(value);
}

uint8_t CEeprom::Pprog::View() const {
    return eeprom.pprogBits;
}

uint8_t CEeprom::Config::View() const {
    return eeprom.io.config.value;
}

uint8_t CEeprom::Config::Read() {
    return eeprom.io.config.value;
}

void CEeprom::Config::Write(uint8_t value) {
    eeprom.WriteConfig(value);
}
