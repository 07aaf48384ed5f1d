// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/Spi.h"

#include "periph/IoRegisters.h"
#include "periph/SpiLink.h"

namespace {

constexpr uint8_t kSpie = 0x80;
constexpr uint8_t kSpe = 0x40;
constexpr uint8_t kDwom = 0x20;
constexpr uint8_t kMstr = 0x10;
constexpr uint8_t kCpol = 0x08;
constexpr uint8_t kSpif = 0x80;
constexpr uint8_t kWcol = 0x40;
constexpr uint8_t kModf = 0x10;
constexpr uint8_t kSpiPins = 0x3C;  // PD2-PD5
constexpr int kMiso = 2;
constexpr int kMosi = 3;
constexpr int kSck = 4;
constexpr int kSs = 5;

}  // namespace

CSpi::CSpi(const CPeripheralContext& context, const SSpiInstance& instance)
    : cycleCount(context.cycleCount),
      events(context.events),
      sourceBit(1u << instance.source),
      port(context.io.Port(instance.port)),
      ddrRegister(context.io.Ddr(instance.port)) {
    CIoRegisters& io = context.io;
    for (unsigned i = 0; i < 3; ++i)
        resetValues[i] = io.chip.registers[instance.offset + i].reset;
    events.Attach(*this);
    context.interrupts.Attach(*this, control, kSpie);
    io.Install(instance.offset, spcr);
    io.Install(instance.offset + 1u, spsr);
    io.Install(instance.offset + 2u, spdr);
    io.Install(instance.ddrOffset, ddrd);
    io.AddRegisterReset(*this);
    RegisterReset();
}

void CSpi::RegisterReset() {
    uint8_t* const registers[3] = {&control, &status, &data};
    for (unsigned i = 0; i < 3; ++i)
        if (resetValues[i] >= 0) *registers[i] = uint8_t(resetValues[i]);
}

void CSpi::SetWiredOr() {
    control |= kDwom;
}

uint32_t CSpi::TransferCycles() const {
    static constexpr uint32_t kDivider[4] = {2, 4, 16, 32};
    return 8 * kDivider[control & 3];
}

uint32_t CSpi::InterruptRequests() const {
    if ((control & kSpie) && (status & (kSpif | kModf))) return sourceBit;
    return 0;
}

void CSpi::Sync() {
    if (busy) {
        // Each edge at its own cycle, so that the pins' observers see it there.
        const uint32_t now = cycleCount;
        while (busy && int32_t(now - NextEdge()) >= 0) {
            cycleCount = NextEdge();
            Edge();
        }
        cycleCount = now;
    }
    events.Schedule(*this, busy ? NextEdge() : cycleCount + CEventScheduler::kIdle);
}

void CSpi::Skip(uint32_t n) {
    if (busy) start += n;
    Sync();
}

void CSpi::Edge() {
    ++edge;
    if (ownsPins && port.PinKindOf(kSck) == PinKind::Dedicated)
        port.SetPinFromFunction(kSck, uint8_t(((control & kCpol) ? 1 : 0) ^ (edge & 1)));
    if (edge == 16) return Finish();
    // Bit k (7 first) goes out on edge 2k (CPHA 0: the trailing edges, bit 7
    // at the start) or 2k + 1 (CPHA 1: the leading edges).
    const bool cpha = control & 0x04;
    if ((edge & 1) == (cpha ? 1u : 0u) && ownsPins && port.PinKindOf(kMosi) == PinKind::Dedicated)
        port.SetPinFromFunction(kMosi, uint8_t(shifting >> (7 - edge / 2) & 1));
}

void CSpi::ClockReset() {
    busy = false;
    spifSeen = wcolSeen = modfSeen = false;
    if (ownsPins) {
        ownsPins = false;
        for (int n = kMiso; n <= kSs; ++n)
            port.SetPinKind(n, (ddrRegister.value >> n) & 1 ? PinKind::Output : PinKind::Input);
    }
    Sync();
}

void CSpi::Finish() {
    busy = false;
    const uint8_t in = link ? link->Exchange(shifting, cycleCount) : 0xFF;
    data = in;
    status |= kSpif;
}

bool CSpi::CheckModeFault() {
    if (!(control & kSpe) || !(control & kMstr)) return false;
    if ((ddrRegister.value & 0x20) || port.PinLevel(kSs)) return false;
    status |= kModf;
    control = uint8_t(control & ~(kSpe | kMstr));
    ddrRegister.value = uint8_t(ddrRegister.value & ~kSpiPins);
    busy = false;
    ApplyPins();
    return true;
}

void CSpi::ApplyPins() {
    const uint8_t ddr = ddrRegister.value;
    if (!(control & kSpe)) {
        if (!ownsPins) return;
        ownsPins = false;
        for (int n = kMiso; n <= kSs; ++n)
            port.SetPinKind(n, (ddr >> n) & 1 ? PinKind::Output : PinKind::Input);
        return;
    }
    ownsPins = true;
    auto kind = [ddr](int n, PinKind set) { return (ddr >> n) & 1 ? set : PinKind::Input; };
    if (control & kMstr) {
        port.SetPinKind(kMiso, PinKind::Input);
        port.SetPinKind(kMosi, kind(kMosi, PinKind::Dedicated));
        port.SetPinKind(kSck, kind(kSck, PinKind::Dedicated));
        port.SetPinKind(kSs, kind(kSs, PinKind::Output));
        if (port.PinKindOf(kSck) == PinKind::Dedicated)
            port.SetPinFromFunction(kSck, control & kCpol ? 1 : 0);
    } else {
        port.SetPinKind(kMiso, kind(kMiso, PinKind::Dedicated));
        port.SetPinKind(kMosi, PinKind::Input);
        port.SetPinKind(kSck, PinKind::Input);
        port.SetPinKind(kSs, PinKind::Input);
    }
}

void CSpi::WriteSpcr(uint8_t value) {
    Sync();
    if (modfSeen && (status & kModf)) status &= uint8_t(~kModf);
    modfSeen = false;
    control = value;
    if (!(value & kSpe)) busy = false;  // disabling ends a transfer
    ApplyPins();
    CheckModeFault();
    Sync();
}

uint8_t CSpi::ReadSpsr() {
    Sync();
    spifSeen = status & kSpif;
    wcolSeen = status & kWcol;
    modfSeen = status & kModf;
    return status;
}

void CSpi::AccessSpdr() {
    if (spifSeen) status &= uint8_t(~kSpif);
    if (wcolSeen) status &= uint8_t(~kWcol);
    spifSeen = wcolSeen = false;
}

uint8_t CSpi::ReadSpdr() {
    Sync();
    AccessSpdr();
    return data;
}

void CSpi::WriteSpdr(uint8_t value) {
    Sync();
    AccessSpdr();
    if (busy) {
        status |= kWcol;
        return;
    }
    if (CheckModeFault()) return;
    if (!(control & kSpe) || !(control & kMstr)) return;  // a slave waits for a clock it never gets
    busy = true;
    shifting = value;
    start = cycleCount;
    edge = 0;
    if (!(control & 0x04) && port.PinKindOf(kMosi) == PinKind::Dedicated)
        port.SetPinFromFunction(kMosi, value >> 7);
    Sync();
}

uint8_t CSpi::Spcr::Read() {
    return spi.control;
}

void CSpi::Spcr::Write(uint8_t value) {
    spi.WriteSpcr(value);
}

uint8_t CSpi::Spsr::Read() {
    return spi.ReadSpsr();
}

uint8_t CSpi::Spdr::Read() {
    return spi.ReadSpdr();
}

void CSpi::Spdr::Write(uint8_t value) {
    spi.WriteSpdr(value);
}

uint8_t CSpi::Spcr::View() const {
    return spi.control;
}

uint8_t CSpi::Spsr::View() const {
    return spi.status;
}

uint8_t CSpi::Spdr::View() const {
    return spi.data;
}

uint8_t CSpi::Ddrd::View() const {
    return spi.ddrRegister.value;
}

uint8_t CSpi::Ddrd::Read() {
    return spi.ddrRegister.value;
}

void CSpi::Ddrd::Write(uint8_t value) {
    spi.ddrRegister.Write(value);
    spi.ApplyPins();
    spi.CheckModeFault();
}
