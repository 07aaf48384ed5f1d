// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/Hd44780.h"

#include <cmath>

namespace {
constexpr uint32_t kCyclesPerUs = 2;
constexpr uint32_t kPowerOnCycles = 10000 * kCyclesPerUs;  // 10 ms
}  // namespace

CHd44780::CHd44780(int columns_, int rows_, double foscKhz)
    : columns(columns_),
      rows(rows_),
      shortCycles(uint32_t(std::lround(37.0 * 270.0 / foscKhz * kCyclesPerUs))),
      longCycles(uint32_t(std::lround(1520.0 * 270.0 / foscKhz * kCyclesPerUs))) {
    ddram.fill(0x20);
}

void CHd44780::PowerOn(uint32_t now) {
    ddram.fill(0x20);
    ac = 0;
    cgramMode = false;
    increment = true;
    shiftOnWrite = false;
    display = cursor = blink = false;
    eightBit = true;
    twoLines = font5x10 = false;
    shift = 0;
    secondNibble = false;
    busyUntil = now + kPowerOnCycles;
}

void CHd44780::Write(bool rs, uint8_t bus, uint32_t now) {
    if (eightBit) {
        Execute(rs, bus, now);
        return;
    }
    if (!secondNibble) {
        highNibble = uint8_t(bus & 0xF0);
        secondNibble = true;
        return;
    }
    secondNibble = false;
    Execute(rs, uint8_t(highNibble | bus >> 4), now);
}

uint8_t CHd44780::Read(bool rs, uint32_t now) {
    // A data read while busy is lost like a write: the lines carry what the
    // RAM latch holds and the address counter stays.
    auto byte = [&]() -> uint8_t {
        if (!rs) return Status(now);
        if (Busy(now)) {
            ++lost;
            return Peek(true, now);
        }
        busyUntil = now + shortCycles;
        return DataRead();
    };
    if (eightBit) return byte();
    if (!secondNibble) {
        secondNibble = true;
        readByte = byte();
        return uint8_t(readByte & 0xF0);
    }
    secondNibble = false;
    return uint8_t(readByte << 4);
}

uint8_t CHd44780::Peek(bool rs, uint32_t now) const {
    if (!rs) return Status(now);
    return cgramMode ? cgram[ac & 0x3F] : ddram[DdramIndex(ac)];
}

uint8_t CHd44780::Status(uint32_t now) const {
    return uint8_t((Busy(now) ? 0x80 : 0) | (ac & 0x7F));
}

void CHd44780::Execute(bool rs, uint8_t value, uint32_t now) {
    if (Busy(now)) {
        ++lost;
        return;
    }
    ++executed;
    if (rs) {
        DataWrite(value);
        busyUntil = now + shortCycles;
    } else {
        Instruction(value, now);
    }
}

void CHd44780::Instruction(uint8_t v, uint32_t now) {
    uint32_t cycles = shortCycles;
    if (v & 0x80) {  // set DDRAM address
        ac = uint8_t(v & 0x7F);
        cgramMode = false;
    } else if (v & 0x40) {  // set CGRAM address
        ac = uint8_t(v & 0x3F);
        cgramMode = true;
    } else if (v & 0x20) {  // function set
        eightBit = v & 0x10;
        twoLines = v & 0x08;
        font5x10 = v & 0x04;
        secondNibble = false;
    } else if (v & 0x10) {  // cursor or display shift
        const bool right = v & 0x04;
        if (v & 0x08)
            Shift(!right);
        else if (!cgramMode)
            Step(right);
        else
            ac = uint8_t((ac + (right ? 1 : -1)) & 0x3F);
    } else if (v & 0x08) {  // display on/off control
        display = v & 0x04;
        cursor = v & 0x02;
        blink = v & 0x01;
    } else if (v & 0x04) {  // entry mode set
        increment = v & 0x02;
        shiftOnWrite = v & 0x01;
    } else if (v & 0x02) {  // return home
        ac = 0;
        cgramMode = false;
        shift = 0;
        cycles = longCycles;
    } else if (v & 0x01) {  // clear display
        ddram.fill(0x20);
        ac = 0;
        cgramMode = false;
        increment = true;
        shift = 0;
        cycles = longCycles;
    }
    busyUntil = now + cycles;
}

size_t CHd44780::DdramIndex(uint8_t a) const {
    if (!twoLines) return size_t(a % 80);
    return size_t((a & 0x40 ? 40 : 0) + (a & 0x3F) % 40);
}

// The address counter one step up or down through DDRAM's addresses:
// 00-4F in one-line mode, 00-27 and 40-67 in two-line mode.
void CHd44780::Step(bool up) {
    if (!twoLines) {
        ac = uint8_t(up ? (ac >= 0x4F ? 0 : ac + 1) : (ac == 0 ? 0x4F : ac - 1));
        return;
    }
    if (up)
        ac = uint8_t(ac == 0x27 ? 0x40 : ac >= 0x67 ? 0x00 : ac + 1);
    else
        ac = uint8_t(ac == 0x40 ? 0x27 : ac == 0x00 ? 0x67 : ac - 1);
}

void CHd44780::Shift(bool left) {
    const int ring = twoLines ? 40 : 80;
    shift = (shift + (left ? 1 : ring - 1)) % ring;
}

void CHd44780::DataWrite(uint8_t value) {
    if (cgramMode) {
        cgram[ac & 0x3F] = uint8_t(value & 0x1F);
        ac = uint8_t((ac + (increment ? 1 : -1)) & 0x3F);
        return;
    }
    ddram[DdramIndex(ac)] = value;
    Step(increment);
    if (shiftOnWrite) Shift(increment);
}

uint8_t CHd44780::DataRead() {
    ++executed;
    uint8_t v;
    if (cgramMode) {
        v = cgram[ac & 0x3F];
        ac = uint8_t((ac + (increment ? 1 : -1)) & 0x3F);
    } else {
        v = ddram[DdramIndex(ac)];
        Step(increment);
    }
    return v;
}

std::vector<std::string> CHd44780::Lines() const {
    std::vector<std::string> lines(size_t(rows), std::string(size_t(columns), ' '));
    if (!display) return lines;
    for (int r = 0; r < rows; ++r) {
        if (!twoLines && r > 0) break;
        for (int c = 0; c < columns; ++c) {
            size_t index;
            if (twoLines)
                index = size_t((r % 2) * 40 + ((r / 2) * columns + c + shift) % 40);
            else
                index = size_t((c + shift) % 80);
            lines[size_t(r)][size_t(c)] = char(ddram[index]);
        }
    }
    return lines;
}

std::pair<int, int> CHd44780::CursorCell() const {
    if (cgramMode) return {-1, -1};
    const size_t at = DdramIndex(ac);
    for (int r = 0; r < rows; ++r) {
        if (!twoLines && r > 0) break;
        for (int c = 0; c < columns; ++c) {
            const size_t index = twoLines
                                     ? size_t((r % 2) * 40 + ((r / 2) * columns + c + shift) % 40)
                                     : size_t((c + shift) % 80);
            if (index == at) return {r, c};
        }
    }
    return {-1, -1};
}
