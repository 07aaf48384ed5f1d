// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

// One device as a board names it: what it is, what it is called and its
// options (its pins or address and the rest), as read from a board file's
// [[device]] table or typed in the Board window. The board-file reader fills
// it; the device factory checks the options and builds the device. Where the
// spec came from a file, line and column say where its table begins.
struct SDeviceSpec {
    using Value = std::variant<int64_t, bool, std::string, std::vector<std::string>, double>;

    std::string kind;  // "led", "button", "switch", "dip", "digits", "lcd", ...
    std::string name;  // unique on the board
    std::map<std::string, Value> options;
    int line = 0;
    int column = 0;

    // The same device: kind, name and options (where it was written aside).
    bool Same(const SDeviceSpec& o) const {
        return kind == o.kind && name == o.name && options == o.options;
    }
};
