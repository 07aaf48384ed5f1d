#pragma once

#include <array>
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

class CHc11Cpu;

// A parallel port: eight pins and the data register behind its address.
class CPort : public CIoRegister {
public:
    uint8_t Read() override;
    void Write(uint8_t value) override;
    virtual void SetPin(int n, uint8_t level);
    void SetPinFromFunction(int n, uint8_t level);

    uint8_t PinLevel(int n) const { return pins[n & 7].level; }
    void SetPinKind(int n, PinKind kind) { pins[n & 7].kind = kind; }
    PinKind PinKindOf(int n) const { return pins[n & 7].kind; }

    void SetObserver(CPortObserver* o) {
        if (o) observer = o;
    }
    void ClearObserver() { observer = nullptr; }
    CPortObserver* Observer() const { return observer; }
    void SetPinObserver(int n, CPinObserver* o) {
        if (o) pins[n & 7].observer = o;
    }
    void ClearPinObserver(int n) { pins[n & 7].observer = nullptr; }
    CPinObserver* PinObserver(int n) const { return pins[n & 7].observer; }

    std::array<CPin, 8> pins;

protected:
    void Notify() {
        if (observer) observer->PortChanged(Read());
    }
    CPortObserver* observer = nullptr;
};

// Port A: input captures on PA0-PA2, pulse accumulator events on PA7.
class CPortA : public CPort {
public:
    explicit CPortA(CHc11Cpu& cpu_) : cpu(cpu_) {}
    void SetPin(int n, uint8_t level) override;

private:
    CHc11Cpu& cpu;
};

// Port B: a CPU write asserts STRB afterwards.
class CPortB : public CPort {
public:
    explicit CPortB(CHc11Cpu& cpu_) : cpu(cpu_) {}
    void Write(uint8_t value) override;

private:
    CHc11Cpu& cpu;
};
