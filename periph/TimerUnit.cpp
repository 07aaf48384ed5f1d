#include "periph/TimerUnit.h"

#include "core/Hc11Cpu.h"

namespace {

// The pin action of a two-bit TCTL1 field (OMx:OLx) on port A pin n.
void Apply(CPort& port, int n, unsigned field) {
    switch (field & 3) {
        case 1:
            port.SetPinFromFunction(n, port.PinLevel(n) ? 0 : 1);
            break;
        case 2:
            port.SetPinFromFunction(n, 0);
            break;
        case 3:
            port.SetPinFromFunction(n, 1);
            break;
        default:
            break;
    }
}

// Output compare 1 drives the OC1M pins with the OC1D levels; returns the
// pins 3..6 it claimed as a bit mask.
uint8_t Oc1(CIoRegisters& io) {
    const uint8_t m = io.oc1m.value;
    const uint8_t d = io.oc1d.value;
    for (int n = 3; n <= 7; ++n)
        if (m & (1u << n)) io.portA.SetPinFromFunction(n, (d >> n) & 1);
    return uint8_t(m & 0x78);
}

// Output compares 2..5 (pins 6..3) named in `which`, each unless OC1 claimed
// its pin.
void Oc2to5(CIoRegisters& io, uint8_t which, uint8_t claimed) {
    const uint8_t tctl1 = io.tctl1.value;
    for (int n = 6; n >= 3; --n) {
        const uint8_t bit = uint8_t(1u << n);
        if ((which & bit) && !(claimed & bit)) Apply(io.portA, n, tctl1 >> ((n - 3) * 2));
    }
}

}  // namespace

CTimerUnit::CTimerUnit(CHc11Cpu& cpu_) : cpu(cpu_) {}

void CTimerUnit::Every64Cycles(uint16_t count) {
    CIoRegisters& io = cpu.io;
    const uint8_t pactl = io.pactl.value;
    if ((count & 8191) == 0) {
        ++rtiCount;
        if ((rtiCount & ((1u << (pactl & 3)) - 1)) == 0) io.tflg2.value |= 0x40;
    }
    if ((pactl & 0x60) == 0x60 && io.portA.PinLevel(7) != ((pactl >> 4) & 1)) {
        if (++io.pacnt.value == 0) io.tflg2.value |= 0x20;
    }
}

void CTimerUnit::CompareMatched(uint16_t t) {
    CIoRegisters& io = cpu.io;
    uint8_t match = 0;
    if (t == io.toc1.Value()) match |= 0x80;
    if (t == io.toc2.Value()) match |= 0x40;
    if (t == io.toc3.Value()) match |= 0x20;
    if (t == io.toc4.Value()) match |= 0x10;
    if (t == io.toc5.Value()) match |= 0x08;
    io.tflg1.value |= match;
    const uint8_t claimed = (match & 0x80) ? Oc1(io) : 0;
    Oc2to5(io, match, claimed);
}

void CTimerUnit::ForcedCompare(CIoRegisters& io, uint8_t force) {
    const uint8_t claimed = (force & 0x80) ? Oc1(io) : 0;
    Oc2to5(io, uint8_t(force & 0x78), claimed);
}

void CTimerUnit::InputCapture(CIoRegisters& io, int pin, uint8_t oldLevel, uint8_t newLevel) {
    const unsigned edges = (io.tctl2.value >> (pin * 2)) & 3;
    if (!edges) return;
    const unsigned t = unsigned((oldLevel & 1) << 1 | (newLevel & 1));
    if (t != 1 && t != 2) return;
    if (edges != t && edges != 3) return;
    io.tflg1.value |= uint8_t(1u << pin);
    CRegisterPair& capture = pin == 0 ? io.tic3 : pin == 1 ? io.tic2 : io.tic1;
    capture.Store(io.tcnt.Value());
}

void CTimerUnit::PulseEvent(CIoRegisters& io, uint8_t oldLevel) {
    const uint8_t pactl = io.pactl.value;
    if ((pactl & 0x60) != 0x40) return;
    const uint8_t level = io.portA.PinLevel(7);
    if (level == oldLevel || oldLevel == ((pactl >> 4) & 1)) return;
    io.tflg2.value |= 0x10;
    if (++io.pacnt.value == 0) io.tflg2.value |= 0x20;
}
