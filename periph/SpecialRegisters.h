// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "periph/IoRegister.h"
#include "periph/Port.h"

class CTimerUnit;

// TFLG1, TFLG2: a written 1 clears that flag.
class CFlagRegister : public CByteRegister {
public:
    void Write(uint8_t v) override { value = uint8_t(value & ~v); }
};

// DDRC, DDRD: the byte sets the kinds of the linked port's pins.
class CDdrRegister : public CIoRegister {
public:
    explicit CDdrRegister(CPort& port_) : port(port_) {}
    uint8_t Read() override { return value; }
    void Write(uint8_t v) override;
    uint8_t View() const override { return value; }
    uint8_t value = 0;

private:
    CPort& port;
};

class COc1mRegister;

// TCTL1: output compare pin actions; sets the kinds of PA3-PA6.
class CTctl1Register : public CByteRegister {
public:
    CTctl1Register(CPortA& portA_, COc1mRegister& oc1m_) : portA(portA_), oc1m(oc1m_) {}
    void Write(uint8_t v) override;

private:
    CPortA& portA;
    COc1mRegister& oc1m;
};

// PACTL: pulse accumulator control; bit 7 is the direction of PA7.
class CPactlRegister : public CByteRegister {
public:
    CPactlRegister(CPortA& portA_, COc1mRegister& oc1m_) : portA(portA_), oc1m(oc1m_) {}
    void Write(uint8_t v) override;
    // The bits the chip has: the A series lacks DDRA3 and I4/O5 (bits 3, 2).
    uint8_t bits = 0xFF;

private:
    CPortA& portA;
    COc1mRegister& oc1m;
};

// OC1M: the port A pins that output compare 1 drives.
class COc1mRegister : public CByteRegister {
public:
    COc1mRegister(CPortA& portA_, CPactlRegister& pactl_, CTctl1Register& tctl1_)
        : portA(portA_), pactl(pactl_), tctl1(tctl1_) {}
    void Write(uint8_t v) override;

private:
    CPortA& portA;
    CPactlRegister& pactl;
    CTctl1Register& tctl1;
};

// CFORC: always reads 0x00; a write performs the forced compares.
class CCforcRegister : public CByteRegister {
public:
    explicit CCforcRegister(CTimerUnit& timer_) : timer(timer_) {}
    void Write(uint8_t v) override;

private:
    CTimerUnit& timer;
};
