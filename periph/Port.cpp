// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/Port.h"

#include <bit>

#include "periph/StrobeB.h"
#include "periph/TimerUnitStep.h"

void CPort::SetPinKind(int n, PinKind kind) {
    n &= 7;
    const uint8_t bit = uint8_t(1u << n);
    outputMask = kind == PinKind::Output ? uint8_t(outputMask | bit) : uint8_t(outputMask & ~bit);
    dedicatedMask =
        kind == PinKind::Dedicated ? uint8_t(dedicatedMask | bit) : uint8_t(dedicatedMask & ~bit);
}

void CPort::SetPinObserver(int n, CPinObserver* o) {
    if (!o) return;
    pinObservers[size_t(n & 7)] = o;
    watchedMask = uint8_t(watchedMask | 1u << (n & 7));
}

void CPort::ClearPinObserver(int n) {
    pinObservers[size_t(n & 7)] = nullptr;
    watchedMask = uint8_t(watchedMask & ~(1u << (n & 7)));
}

void CPort::DrivePin(int n, uint8_t level, PinKind source) {
    if (PinKindOf(n) != source) return;
    const uint8_t bit = uint8_t(1u << n);
    levels = level ? uint8_t(levels | bit) : uint8_t(levels & ~bit);
    if (CPinObserver* o = pinObservers[size_t(n)]) o->PinChanged(level);
}

void CPort::SetDirections(uint8_t pins, uint8_t outputs) {
    bool changed = false;
    for (int n = 0; n < 8; ++n) {
        if (!(pins >> n & 1)) continue;
        const PinKind old = PinKindOf(n);
        if (old == PinKind::Dedicated) continue;
        const bool output = outputs >> n & 1;
        SetPinKind(n, output ? PinKind::Output : PinKind::Input);
        const uint8_t level = uint8_t(latch >> n & 1);
        if (output && old == PinKind::Input && PinLevel(n) != level) {
            DrivePin(n, level, PinKind::Output);
            changed = true;
        }
    }
    if (changed) Notify();
}

// Every Output pin takes its bit of the value; the latch keeps all of them.
void CPort::Write(uint8_t value) {
    latch = value;
    const unsigned out = outputMask;
    if (const unsigned watched = watchedMask & out) [[unlikely]] {
        if (watched & (watched - 1)) {
            WriteWatchedPins(value);
            return;
        }
        // One watched pin, the common case (a scope on an output pin): the
        // pins up to it are stored, its observer is told, then the rest are
        // stored by the kinds as they are then.
        const int n = std::countr_zero(watched);
        const unsigned upTo = (2u << n) - 1;
        Store(value, out & upTo);
        pinObservers[size_t(n)]->PinChanged(uint8_t(value >> n & 1));
        const unsigned rest = outputMask & ~upTo;
        Store(value, rest);
    } else {
        Store(value, out);
    }
    Notify();
}

// Write with more than one watched Output pin: the pins are stored in pin
// order, each by the kinds as they are when it is stored, and each watched
// pin's observer is told as soon as its pin is.
void CPort::WriteWatchedPins(uint8_t value) {
    unsigned done = 0;  // the pins stored so far
    for (;;) {
        const unsigned out = outputMask;
        const unsigned watched = watchedMask & out & ~done;
        if (watched == 0) break;
        const int n = std::countr_zero(watched);
        const unsigned now = out & ((2u << n) - 1) & ~done;
        Store(value, now);
        done = (2u << n) - 1;
        pinObservers[size_t(n)]->PinChanged(uint8_t(value >> n & 1));
    }
    const unsigned rest = outputMask & ~done;
    Store(value, rest);
    Notify();
}

void CPort::SetPin(int n, uint8_t level) {
    if (n < 0 || n > 7) return;
    if (listenedPins >> n & 1) [[unlikely]] {
        for (CPinListener* l = listener; l; l = l->nextListener)
            if (l->pins >> n & 1) l->PinDriven(n, uint8_t(level & 1));
    }
    DrivePin(n, uint8_t(level & 1), PinKind::Input);
    Notify();
}

void CPort::SetPinFromFunction(int n, uint8_t level) {
    if (n < 0 || n > 7) return;
    DrivePin(n, uint8_t(level & 1), PinKind::Dedicated);
    Notify();
}

void CPortA::SetPin(int n, uint8_t level) {
    if (n < 0 || n > 7) return;
    timer.Sync();  // a capture takes TCNT as of now
    level = uint8_t(level & 1);
    if (n <= 2) {
        timer.InputCapture(n, PinLevel(n), level);
        DrivePin(n, level, PinKind::Input);
    } else if (n == 7) {
        const uint8_t old = PinLevel(7);
        DrivePin(7, level, PinKind::Input);
        timer.PulseEvent(old);
    }
    Notify();
}

void CPortB::Write(uint8_t value) {
    CPort::Write(value);
    strobeB.Pulse();
}
