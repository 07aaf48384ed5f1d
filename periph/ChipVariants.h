// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

#include "periph/ChipDescription.h"

// The facts of one member of the family that the machine is built from: its
// on-chip memories, CONFIG and the registers that differ between the A and E
// series. Read once when a board is applied, never on an access.
struct SChipVariant {
    const char* name;      // as a board file names it: "A8", "E9", "E2", ...
    const char* partName;  // "MC68HC11A8"
    bool eSeries;          // E-series register set (else A series)

    // Internal RAM at 0x0000 (INIT moves it): its number of bytes.
    uint16_t ramSize;
    // Mask ROM: up to two areas (0 bytes: none), enabled by CONFIG.ROMON.
    struct SArea {
        uint16_t start = 0;
        uint16_t size = 0;
    };
    SArea rom[2];
    // EEPROM: its size (0: none) and place, as a chip description states
    // it (SMemoryInfo: one that CONFIG places sits at (CONFIG bits 7:4) *
    // 0x1000 + start, read at each reset).
    SMemoryInfo eeprom;

    // CONFIG: the bits that exist and the value as shipped (the erased EEPROM
    // byte where nothing was programmed).
    uint8_t configBits;
    uint8_t configShipped;

    bool hasBprot;    // BPROT at 0x35 (E series); else a reserved byte
    bool hasPactlI4;  // PACTL's I4/O5 bit (E series)
    // The machine of the built-in boards: a 513th RAM byte at 0x0200 and a
    // RAM page at 0xFF00-0xFFFF that keeps the vectors across loads.
    bool classic;

    bool HasRom() const { return rom[0].size != 0; }
};

namespace ChipVariants {

// Every variant, the classic built-in machine first.
std::span<const SChipVariant> All();
// By a board file's name ("E9") or the part name ("MC68HC11E9",
// "68HC811E2"), case-insensitively; null when there is none.
const SChipVariant* Find(std::string_view name);
// The built-in boards' chip.
const SChipVariant& Classic();
// "A0, A1, A8, E0, E1, E9, E20, E2" for messages.
const char* NameList();
// The register watch's labels of the A series: the standard chip's, with
// BPROT's offset reserved (unlisted) and TOC5 in place of TI4/O5.
const std::array<std::string_view, 64>& ASeriesLabels();

}  // namespace ChipVariants
