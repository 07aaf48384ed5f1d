// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/Keypad.h"

CKeypad::CKeypad(std::string name, std::vector<SPinRef> rows_, std::vector<SPinRef> columns_,
                 std::vector<std::string> labels_, bool pullUp_)
    : CPinDevice("keypad", std::move(name)),
      rows(std::move(rows_)),
      columns(std::move(columns_)),
      labels(std::move(labels_)),
      pullUp(pullUp_) {}

void CKeypad::Attached() {
    for (SPinRef p : rows)
        Listen(p);
    for (SPinRef p : columns)
        Listen(p);
    Update();
}

void CKeypad::PinsChanged(int, uint8_t, uint8_t) {
    Update();
}

void CKeypad::SetPressed(size_t r, size_t c, bool down) {
    if (r >= rows.size() || c >= columns.size()) return;
    const uint32_t bit = 1u << (r * columns.size() + c);
    pressed = down ? pressed | bit : pressed & ~bit;
    Update();
}

void CKeypad::ReleaseAll() {
    pressed = 0;
    Update();
}

// Each input pin of either side from the outputs of the other side that
// pressed keys connect it to.
void CKeypad::Update() {
    if (!IsAttached() || updating) return;
    updating = true;
    const uint8_t pull = pullUp ? 1 : 0;
    const size_t nc = columns.size();
    auto settle = [&](const std::vector<SPinRef>& mine, const std::vector<SPinRef>& other,
                      bool mineAreRows) {
        for (size_t i = 0; i < mine.size(); ++i) {
            if (!IsInput(mine[i])) continue;
            uint8_t level = pull;
            for (size_t j = 0; j < other.size(); ++j) {
                const size_t key = mineAreRows ? i * nc + j : j * nc + i;
                if (!(pressed >> key & 1) || !IsOutput(other[j])) continue;
                const uint8_t driven = Level(other[j]);
                level = pullUp ? uint8_t(level & driven) : uint8_t(level | driven);
            }
            Drive(mine[i], level);
        }
    };
    settle(columns, rows, false);
    settle(rows, columns, true);
    updating = false;
}

DeviceView CKeypad::View() const {
    std::string keys;
    for (size_t r = 0; r < rows.size(); ++r)
        for (size_t c = 0; c < columns.size(); ++c)
            if (Pressed(r, c)) keys += (keys.empty() ? "" : "+") + Label(r, c);
    return {{"pressed", keys}};
}

std::string CKeypad::InputHelp() const {
    std::string all;
    for (const std::string& l : labels)
        all += l;
    return "a key of " + all + " (several joined by +) or none";
}

bool CKeypad::SetInput(const std::string& value, std::string& error) {
    uint32_t keys = 0;
    if (value != "none" && value != "-") {
        size_t at = 0;
        while (at <= value.size()) {
            size_t plus = value.find('+', at);
            // A key labelled "+" is named as itself.
            if (plus == at) plus = value.find('+', at + 1);
            if (plus == std::string::npos) plus = value.size();
            const std::string label = value.substr(at, plus - at);
            bool found = false;
            for (size_t k = 0; k < labels.size(); ++k)
                if (labels[k] == label) {
                    keys |= 1u << k;
                    found = true;
                }
            if (!found) {
                error = "has no key \"" + label + "\" (takes " + InputHelp() + ")";
                return false;
            }
            at = plus + 1;
        }
    }
    pressed = keys;
    Update();
    return true;
}
