// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The byte-register interface behind every address of the register block.
//
// Read is the program's read: it takes part in the chip's read sequences
// (the high byte of TCNT or TICx latches the low byte, TimerRegisters.h; a
// read of PIOC, SPSR or SCSR is the first step of clearing their flags; a
// read of SCDR or SPDR the second).
//
// View is every other reader's (the windows, the debugger's conditions and
// watches, the trace, the call stack, the disassembler, the run report): the
// byte a program's read would return now, and nothing else. It is const: a
// view arms no sequence, takes no latch, moves no counter or queue. Between
// two steps of the processor no peripheral has an event due (the step syncs
// what became due), so the registers' state is that of now, but for the
// timer's counter, which a view of TCNT reckons (CTimerUnit::CounterNow).
class CIoRegister {
public:
    virtual ~CIoRegister() = default;
    virtual uint8_t Read() = 0;
    virtual void Write(uint8_t value) = 0;
    virtual uint8_t View() const = 0;
};

// One byte of storage. The timer, the interrupt logic and the ports read and
// change `value` directly, bypassing Write.
class CByteRegister : public CIoRegister {
public:
    uint8_t Read() override { return value; }
    void Write(uint8_t v) override { value = v; }
    uint8_t View() const override { return value; }
    uint8_t value = 0;
};

// A 16-bit timer register: one word, whose high byte is at the even offset.
// The timer steps the value and reads it whole; the CPU reaches the bytes
// through the timer's own register objects, which read TCNT and TICx
// coherently (TimerRegisters.h), or through the plain ones here.
class CRegisterPair {
public:
    CRegisterPair() = default;
    CRegisterPair(const CRegisterPair&) = delete;
    CRegisterPair& operator=(const CRegisterPair&) = delete;

    uint16_t Value() const { return word; }
    void Store(uint16_t v) { word = v; }
    uint8_t High() const { return uint8_t(word >> 8); }
    uint8_t Low() const { return uint8_t(word); }
    void SetHigh(uint8_t v) { word = uint16_t(v << 8 | (word & 0x00FF)); }
    void SetLow(uint8_t v) { word = uint16_t((word & 0xFF00) | v); }

    // The bytes as plain storage registers.
    class CHigh final : public CIoRegister {
    public:
        explicit CHigh(CRegisterPair& pair_) : pair(pair_) {}
        uint8_t Read() override { return pair.High(); }
        void Write(uint8_t v) override { pair.SetHigh(v); }
        uint8_t View() const override { return pair.High(); }

    private:
        CRegisterPair& pair;
    };
    class CLow final : public CIoRegister {
    public:
        explicit CLow(CRegisterPair& pair_) : pair(pair_) {}
        uint8_t Read() override { return pair.Low(); }
        void Write(uint8_t v) override { pair.SetLow(v); }
        uint8_t View() const override { return pair.Low(); }

    private:
        CRegisterPair& pair;
    };
    CHigh high{*this};
    CLow low{*this};

private:
    uint16_t word = 0;
};
