// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/ParallelIo.h"

#include "periph/IoRegisters.h"
#include "periph/Pin.h"

namespace {
constexpr uint8_t kStaf = 0x80;
constexpr uint8_t kHnds = 0x10;
constexpr uint8_t kOin = 0x08;
constexpr uint8_t kPls = 0x04;
constexpr uint8_t kEga = 0x02;
constexpr uint8_t kInvb = 0x01;
constexpr uint32_t kPulseCycles = 2;
}  // namespace

CParallelIo::CParallelIo(const CPeripheralContext& context, CPin& stra_, CPin& strb_)
    : io(context.io), clock(context.cycleCount), events(context.events), stra(stra_), strb(strb_) {
    stra.kind = PinKind::Input;
    io.Install(0x02, piocRegister);
    io.Install(0x05, portclRegister);
    events.Attach(*this);
}

uint8_t CParallelIo::Pioc() const {
    return io.pioc.value;
}

uint8_t CParallelIo::StraLevel() const {
    return stra.level;
}

void CParallelIo::SetStra(uint8_t level) {
    level &= 1;
    const uint8_t old = stra.level;
    stra.Drive(level, PinKind::Input);
    const uint8_t pioc = Pioc();
    const uint8_t active = (pioc & kEga) ? 1 : 0;
    if (old == level || level != active) return;
    const bool handshake = pioc & kHnds;
    const bool output = handshake && (pioc & kOin);
    if (!output) latchedC = io.portC.Levels();
    io.pioc.value = uint8_t(pioc | kStaf);
    // The edge ends an interlocked handshake's strobe.
    if (handshake && !(pioc & kPls)) DriveStrb(false);
}

void CParallelIo::ClearStafIfArmed() {
    if (armed && clock != armedCycle) io.pioc.value = uint8_t(io.pioc.value & ~kStaf);
    armed = false;
}

void CParallelIo::DriveStrb(bool active) {
    const uint8_t invb = Pioc() & kInvb;
    strb.Drive(active ? invb : uint8_t(invb ^ 1), PinKind::Output);
}

void CParallelIo::AssertStrb() {
    DriveStrb(true);
    if (Pioc() & kPls) {
        releasePending = true;
        releaseCycle = clock + kPulseCycles;
        events.Schedule(*this, releaseCycle);
    }
}

void CParallelIo::Sync() {
    if (releasePending && int32_t(clock - releaseCycle) >= 0) {
        releasePending = false;
        // Seen at the cycle the pulse ends, as a catch-up does.
        const uint32_t now = clock;
        clock = releaseCycle;
        DriveStrb(false);
        clock = now;
    }
    events.Schedule(*this, releasePending ? releaseCycle : clock + CEventScheduler::kIdle);
}

void CParallelIo::ClockReset() {
    armed = false;
    releasePending = false;
    events.Schedule(*this, CEventScheduler::kIdle);
}

uint8_t CParallelIo::CPiocRegister::Read() {
    const uint8_t value = unit.Pioc();
    if (value & kStaf) {
        unit.armed = true;
        unit.armedCycle = unit.clock;
    }
    return value;
}

// STAF is read-only.
void CParallelIo::CPiocRegister::Write(uint8_t v) {
    unit.io.pioc.value = uint8_t((unit.Pioc() & kStaf) | (v & ~kStaf));
}

uint8_t CParallelIo::CPortclRegister::Read() {
    const uint8_t pioc = unit.Pioc();
    const bool handshake = pioc & kHnds;
    if (!(handshake && (pioc & kOin))) unit.ClearStafIfArmed();
    if (handshake && !(pioc & kOin)) unit.AssertStrb();  // ready for the next byte
    return unit.latchedC;
}

// Writes port C's data; in the output handshake also the strobe.
void CParallelIo::CPortclRegister::Write(uint8_t v) {
    unit.io.portC.Write(v);
    const uint8_t pioc = unit.Pioc();
    if ((pioc & kHnds) && (pioc & kOin)) {
        unit.ClearStafIfArmed();
        unit.AssertStrb();
    }
}
