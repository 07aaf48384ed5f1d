#include "periph/Port.h"

#include <cstdio>

#include "core/Hc11Cpu.h"

void CPortObserver::PortChanged(uint8_t value) {
    std::printf("Port Updated: %d %d %d %d %d %d %d %d\n", (value >> 7) & 1, (value >> 6) & 1,
                (value >> 5) & 1, (value >> 4) & 1, (value >> 3) & 1, (value >> 2) & 1,
                (value >> 1) & 1, value & 1);
}

void CPinObserver::PinChanged(uint8_t) {}

uint8_t CPort::Read() {
    uint8_t v = 0;
    for (int n = 0; n < 8; ++n)
        v = uint8_t(v | (pins[n].level & 1) << n);
    return v;
}

// CPin::Drive with the Output source for every pin, written out because a
// program may write a port millions of times a second.
void CPort::Write(uint8_t value) {
    unsigned levels = 0;
#pragma GCC unroll 8
    for (int n = 0; n < 8; ++n) {
        CPin& pin = pins[n];
        if (pin.kind == PinKind::Output) {
            const uint8_t bit = uint8_t((value >> n) & 1);
            pin.level = bit;
            if (pin.observer) [[unlikely]]
                pin.observer->PinChanged(bit);
        }
        levels |= unsigned(pin.level & 1) << n;
    }
    if (observer) observer->PortChanged(uint8_t(levels));
}

void CPort::SetPin(int n, uint8_t level) {
    if (n < 0 || n > 7) return;
    pins[n].Drive(uint8_t(level & 1), PinKind::Input);
    Notify();
}

void CPort::SetPinFromFunction(int n, uint8_t level) {
    if (n < 0 || n > 7) return;
    pins[n].Drive(uint8_t(level & 1), PinKind::Dedicated);
    Notify();
}

void CPortA::SetPin(int n, uint8_t level) {
    if (n < 0 || n > 7) return;
    cpu.timer.Sync();  // a capture takes TCNT as of now
    level = uint8_t(level & 1);
    if (n <= 2) {
        CTimerUnit::InputCapture(cpu.io, n, pins[n].level, level);
        pins[n].Drive(level, PinKind::Input);
    } else if (n == 7) {
        const uint8_t old = pins[7].level;
        pins[7].Drive(level, PinKind::Input);
        CTimerUnit::PulseEvent(cpu.io, old);
    }
    Notify();
}

void CPortB::Write(uint8_t value) {
    CPort::Write(value);
    cpu.strobeB.Pulse();
}
