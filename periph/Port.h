// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "periph/IoRegister.h"
#include "periph/Pin.h"

// Told the new port value after every change of a port. The default prints a
// diagnostic line on the standard output.
class CPortObserver {
public:
    virtual ~CPortObserver() = default;
    virtual void PortChanged(uint8_t value);
};

class CStrobeB;
class CTimerUnit;

// Told every level the outside drives on a pin (CPort::SetPin), whatever the
// pin's kind, before the port stores it: an input function that listens to
// its pin while it owns it (an SCI's receiver on its RxD pin). A port keeps
// its listeners in a list through them, each with the pins it hears.
class CPinListener {
public:
    virtual ~CPinListener() = default;
    virtual void PinDriven(int n, uint8_t level) = 0;

private:
    friend class CPort;
    CPinListener* nextListener = nullptr;
    uint8_t pins = 0;
};

// A parallel port: eight pins and the data register behind its address.
//
// Each pin has a level, a kind and an optional observer, as a CPin has. The
// port keeps its eight levels together as one byte (bit n = pin n) and its
// kinds also as masks, so that a read of the port is one load and a write
// that nobody watches pin by pin is a few instructions: a program may write a
// port millions of times a second while windows follow it.
class CPort : public CIoRegister {
public:
    CPort() = default;

    uint8_t Read() override { return levels; }
    void Write(uint8_t value) override;
    uint8_t View() const override { return levels; }
    virtual void SetPin(int n, uint8_t level);
    void SetPinFromFunction(int n, uint8_t level);

    // Bit n: pin n's level, whatever its kind (what Read gives).
    uint8_t Levels() const { return levels; }
    uint8_t PinLevel(int n) const { return uint8_t(levels >> (n & 7) & 1); }
    void SetPinKind(int n, PinKind kind);
    PinKind PinKindOf(int n) const {
        const unsigned bit = 1u << (n & 7);
        return dedicatedMask & bit ? PinKind::Dedicated
                                   : (outputMask & bit ? PinKind::Output : PinKind::Input);
    }
    // A data direction write: each pin in `pins` that is not Dedicated becomes
    // Output where `outputs` has a 1 and Input where it has a 0. A pin that
    // turns from Input to Output drives the bit last written to the port:
    // the data register is a latch that keeps what a write gave pins that
    // were inputs then. The observers are told when a level changed.
    void SetDirections(uint8_t pins, uint8_t outputs);
    // The last byte the CPU wrote to the port.
    uint8_t Latch() const { return latch; }

    void SetObserver(CPortObserver* o) {
        if (o) observer = o;
    }
    void ClearObserver() { observer = nullptr; }
    CPortObserver* Observer() const { return observer; }
    // Adds a listener for the pins of `pins`, for as long as the port lives.
    void AddPinListener(CPinListener& l, uint8_t pins_) {
        l.pins = pins_;
        l.nextListener = listener;
        listener = &l;
        listenedPins = uint8_t(listenedPins | pins_);
    }
    void SetPinObserver(int n, CPinObserver* o);
    void ClearPinObserver(int n);
    CPinObserver* PinObserver(int n) const { return pinObservers[size_t(n & 7)]; }
    // A recorder's tap that follows the levels over time (the logic
    // analyzer), beside the observers: given the levels after every store,
    // after the observer. Null for none.
    void SetLevelTap(CLevelTap* t) { levelTap = t; }
    CLevelTap* LevelTap() const { return levelTap; }
    // The tap of the devices on the board's pins (devices/DevicePins.h), in
    // its own slot beside the recorder's: given the levels after every
    // store, last. Null for none.
    void SetDeviceTap(CLevelTap* t) { deviceTap = t; }
    CLevelTap* DeviceTap() const { return deviceTap; }

protected:
    // CPin::Drive for pin n: stores the level when the pin's kind is `source`
    // and then tells the pin's observer.
    void DrivePin(int n, uint8_t level, PinKind source);
    void Notify() {
        if (observer) observer->PortChanged(levels);
        if (levelTap) [[unlikely]]
            levelTap->Record(levels);
        if (deviceTap) [[unlikely]]
            deviceTap->Record(levels);
    }

private:
    void WriteWatchedPins(uint8_t value);
    // The pins in `mask` take their bits of `value`.
    void Store(unsigned value, unsigned mask) {
        levels = uint8_t((levels & ~mask) | (value & mask));
    }

    uint8_t levels = 0;
    uint8_t latch = 0;
    uint8_t outputMask = 0xFF;  // pins of kind Output
    uint8_t dedicatedMask = 0;  // pins of kind Dedicated (the others: Input)
    uint8_t watchedMask = 0;    // pins with an observer
    uint8_t listenedPins = 0;   // pins a listener hears
    std::array<CPinObserver*, 8> pinObservers{};
    CPortObserver* observer = nullptr;
    CLevelTap* levelTap = nullptr;
    CLevelTap* deviceTap = nullptr;
    CPinListener* listener = nullptr;  // the first of the list
};

// Port A: input captures on PA0-PA2, pulse accumulator events on PA7.
class CPortA : public CPort {
public:
    explicit CPortA(CTimerUnit& timer_) : timer(timer_) {}
    void SetPin(int n, uint8_t level) override;

private:
    CTimerUnit& timer;
};

// Port B: a CPU write asserts STRB afterwards.
class CPortB : public CPort {
public:
    explicit CPortB(CStrobeB& strobeB_) : strobeB(strobeB_) {}
    void Write(uint8_t value) override;

private:
    CStrobeB& strobeB;
};
