// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

// An HD44780-compatible character LCD controller with its panel (16x2, 20x4
// or 40x2), as its data sheet describes it, on an interface of 8 or 4 data
// lines (the function set's DL).
//
// Times are E cycles at 2 MHz. After power-on the internal reset leaves the
// controller busy for 10 ms in 8-bit mode, one line, display off, cursor
// increment. Every instruction and data transfer keeps it busy for its
// execution time (37 us; 1.52 ms for clear and home, at fosc 270 kHz and in
// proportion to it): while busy only the busy flag can be read, and an
// instruction or data byte that arrives is lost, as on the real part. With
// a 4-bit interface a byte is two transfers, high nibble first, on D7-D4.
class CHd44780 {
public:
    CHd44780(int columns, int rows, double foscKhz = 270);

    void PowerOn(uint32_t now);
    // One transfer with E: a write of the data lines D7-D0 (`bus`), a read
    // that returns what the controller drives on them. RS selects data (1)
    // or instruction (0).
    void Write(bool rs, uint8_t bus, uint32_t now);
    uint8_t Read(bool rs, uint32_t now);
    // What a read would return, without its effects.
    uint8_t Peek(bool rs, uint32_t now) const;

    int Columns() const { return columns; }
    int Rows() const { return rows; }
    bool Busy(uint32_t now) const { return int32_t(now - busyUntil) < 0; }
    // The characters the panel shows, one code a cell; blank cells when the
    // display is off or a line is not driven (one-line mode).
    std::vector<std::string> Lines() const;
    // The panel cell of the address counter, when it is in DDRAM and on the
    // panel: row, column; else -1, -1.
    std::pair<int, int> CursorCell() const;
    bool DisplayOn() const { return display; }
    bool CursorOn() const { return cursor; }
    bool BlinkOn() const { return blink; }
    bool EightBit() const { return eightBit; }
    bool TwoLines() const { return twoLines; }
    uint8_t AddressCounter() const { return ac; }
    bool AddressingCgram() const { return cgramMode; }
    // Row r (0..7) of user character c (0..7), bits 4..0 left to right.
    uint8_t CgramRow(int c, int r) const { return cgram[size_t((c & 7) * 8 + (r & 7))]; }
    uint32_t Lost() const { return lost; }
    uint32_t Executed() const { return executed; }

    // Execution times in E cycles.
    uint32_t ShortCycles() const { return shortCycles; }
    uint32_t LongCycles() const { return longCycles; }

private:
    void Execute(bool rs, uint8_t value, uint32_t now);
    void Instruction(uint8_t value, uint32_t now);
    void DataWrite(uint8_t value);
    uint8_t DataRead();
    uint8_t Status(uint32_t now) const;
    void Step(bool increment);
    size_t DdramIndex(uint8_t address) const;
    void Shift(bool left);

    int columns;
    int rows;
    uint32_t shortCycles;
    uint32_t longCycles;
    std::array<uint8_t, 80> ddram{};
    std::array<uint8_t, 64> cgram{};
    uint8_t ac = 0;
    bool cgramMode = false;
    bool increment = true;
    bool shiftOnWrite = false;
    bool display = false;
    bool cursor = false;
    bool blink = false;
    bool eightBit = true;
    bool twoLines = false;
    bool font5x10 = false;
    int shift = 0;  // the DDRAM column shown at the left of the panel
    uint32_t busyUntil = 0;
    // 4-bit interface: the high nibble has come (write) or gone (read).
    bool secondNibble = false;
    uint8_t highNibble = 0;
    uint8_t readByte = 0;
    uint32_t lost = 0;
    uint32_t executed = 0;
};
