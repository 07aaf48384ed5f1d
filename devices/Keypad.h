// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/PinDevice.h"

// A matrix keypad (up to 4 rows by 4 columns) on port pins: a pressed key
// connects its row and its column. A pin that the program reads (an input)
// takes the level of the output pins pressed keys connect it to, the low one
// winning with pull-ups (the high one with pull-downs), and the pull level
// when no pressed key connects it to an output.
class CKeypad final : public CPinDevice {
public:
    CKeypad(std::string name, std::vector<SPinRef> rows_, std::vector<SPinRef> columns_,
            std::vector<std::string> labels_, bool pullUp_);

    size_t Rows() const { return rows.size(); }
    size_t Columns() const { return columns.size(); }
    // The label of the key at row r, column c.
    const std::string& Label(size_t r, size_t c) const { return labels[r * columns.size() + c]; }
    bool Pressed(size_t r, size_t c) const { return pressed >> (r * columns.size() + c) & 1; }
    void SetPressed(size_t r, size_t c, bool down);
    void ReleaseAll();

    DeviceView View() const override;
    // A key's label presses that key alone; "none" releases every key;
    // labels joined by '+' press several.
    bool SetInput(const std::string& value, std::string& error) override;
    std::string InputHelp() const override;
    void PinsChanged(int port, uint8_t levels, uint8_t changed) override;

private:
    void Attached() override;
    void Update();

    std::vector<SPinRef> rows;
    std::vector<SPinRef> columns;
    std::vector<std::string> labels;
    bool pullUp;
    uint32_t pressed = 0;  // bit r * columns + c
    bool updating = false;
};
