#pragma once

// CTimerUnit::Step, inline because it runs once per bus cycle. Included at the
// end of core/Hc11Cpu.h, where CHc11Cpu is complete.

namespace TimerAction {
// The pin action of a two-bit TCTL1 field (OMx:OLx) on port A pin n.
inline void Apply(CPort& port, int n, unsigned field) {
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
inline uint8_t Oc1(CIoRegisters& io) {
    const uint8_t m = io.oc1m.value;
    if (!(m & 0xF8)) return 0;
    const uint8_t d = io.oc1d.value;
    for (int n = 3; n <= 7; ++n)
        if (m & (1u << n)) io.portA.SetPinFromFunction(n, (d >> n) & 1);
    return uint8_t(m & 0x78);
}
// Output compares 2..5 (pins 6..3), each unless OC1 claimed its pin.
inline void Oc2to5(CIoRegisters& io, uint8_t which, uint8_t claimed) {
    const uint8_t tctl1 = io.tctl1.value;
    for (int n = 6; n >= 3; --n) {
        const uint8_t bit = uint8_t(1u << n);
        if ((which & bit) && !(claimed & bit)) Apply(io.portA, n, tctl1 >> ((n - 3) * 2));
    }
}
}  // namespace TimerAction

inline void CTimerUnit::Step() {
    CIoRegisters& io = cpu.io;
    const uint16_t count = ++prescaleCount;

    // Real-time interrupt and gated accumulation both run off multiples of 64.
    if ((count & 63) == 0) {
        const uint8_t pactl = io.pactl.value;
        if ((count & 8191) == 0) {
            ++rtiCount;
            if ((rtiCount & ((1u << (pactl & 3)) - 1)) == 0) io.tflg2.value |= 0x40;
        }
        if ((pactl & 0x60) == 0x60 && io.portA.PinLevel(7) != ((pactl >> 4) & 1)) {
            if (++io.pacnt.value == 0) io.tflg2.value |= 0x20;
        }
    }

    // The free-running counter: every 1, 4, 8 or 16 cycles.
    static constexpr uint16_t kPrescaleMask[4] = {0, 3, 7, 15};
    if (count & kPrescaleMask[io.tmsk2.value & 3]) return;
    const uint16_t t = uint16_t(io.tcnt.Value() + 1);
    io.tcnt.Store(t);
    if (t == 0) io.tflg2.value |= 0x80;

    // Output compares act in the cycle in which TCNT moved onto their value.
    uint8_t match = 0;
    if (t == io.toc1.Value()) match |= 0x80;
    if (t == io.toc2.Value()) match |= 0x40;
    if (t == io.toc3.Value()) match |= 0x20;
    if (t == io.toc4.Value()) match |= 0x10;
    if (t == io.toc5.Value()) match |= 0x08;
    if (!match) return;
    io.tflg1.value |= match;
    const uint8_t claimed = (match & 0x80) ? TimerAction::Oc1(io) : 0;
    TimerAction::Oc2to5(io, match, claimed);
}
