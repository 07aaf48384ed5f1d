// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "program/DeviceSpec.h"

// One region of a board's memory outside the chip: RAM, or ROM with the
// contents of an image file (S-records, ELF or raw bytes).
struct SBoardMemory {
    enum class Kind { Ram, Rom };
    Kind kind = Kind::Ram;
    uint16_t from = 0;
    uint16_t to = 0;
    std::string image;  // the image file's path, as resolved; empty: none
    int line = 0;
    int column = 0;
};

// A board as a board file describes it: its chip, the mode its mode pins
// select, CONFIG, the start address, the memory around the chip, the
// pseudo-vectors its monitor lays down and the devices on its pins and bus.
struct SBoardDescription {
    std::string name;
    std::string path;               // the board file; "" for a built-in board
    std::string chip = "classic";   // a ChipVariants name
    int mode = 3;                   // MODB:MODA: 0 bootstrap, 1 test, 2 single-chip, 3 expanded
    std::optional<uint8_t> config;  // CONFIG's EEPROM byte; else the variant's
    std::optional<uint16_t> start;  // the default start address; else the reset vector's
    std::string romImage;           // the chip's mask ROM contents (a path), or ""
    // Ports B and C carry the expanded bus: their pins are the bus's, not the
    // program's.
    bool busPorts = false;
    // Where the monitor's table of jumps into RAM goes (0xFFC0 on a board
    // whose RAM holds the vectors), or none.
    std::optional<uint16_t> pseudoVectors;
    std::vector<SBoardMemory> memory;
    std::vector<SDeviceSpec> devices;
    std::string source;  // where the board's facts come from, as the file says
};

// A board file that could not be read: where and what.
struct SBoardError {
    std::string file;
    int line = 0;
    int column = 0;
    std::string message;
    // "FILE:LINE:COLUMN: MESSAGE" (the position left out where there is none).
    std::string Text() const;
};
