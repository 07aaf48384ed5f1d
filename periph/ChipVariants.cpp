// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/ChipVariants.h"

#include <array>
#include <cctype>

#include "periph/Chips.h"

namespace {

// Sources: the M68HC11 reference manual (M68HC11RM/AD, section 4 "On-Chip
// Memory") for the A series, the M68HC11E series technical data
// (M68HC11E/D, "Memory map" and the CONFIG register description) for the E
// series and the 68HC811E2. The A1 and E1 are the A8 and E9 with their ROM
// disabled, the A0 and E0 with ROM and EEPROM disabled; CONFIG then ships
// with ROMON (and EEON) clear.
constexpr SChipVariant kVariants[] = {
    {.name = "classic",
     .partName = "68HC11 (built-in boards)",
     .eSeries = true,
     .ramSize = 513,
     .rom = {},
     .eeprom = {MemoryKind::Eeprom, 0xB600, 512},
     .configBits = 0x0F,
     .configShipped = 0x0C,
     .hasBprot = true,
     .hasPactlI4 = true,
     .classic = true},
    {.name = "A0",
     .partName = "MC68HC11A0",
     .eSeries = false,
     .ramSize = 256,
     .rom = {},
     .eeprom = {MemoryKind::Eeprom, 0xB600, 0},
     .configBits = 0x0F,
     .configShipped = 0x0C,
     .hasBprot = false,
     .hasPactlI4 = false,
     .classic = false},
    {.name = "A1",
     .partName = "MC68HC11A1",
     .eSeries = false,
     .ramSize = 256,
     .rom = {},
     .eeprom = {MemoryKind::Eeprom, 0xB600, 512},
     .configBits = 0x0F,
     .configShipped = 0x0D,
     .hasBprot = false,
     .hasPactlI4 = false,
     .classic = false},
    {.name = "A8",
     .partName = "MC68HC11A8",
     .eSeries = false,
     .ramSize = 256,
     .rom = {{0xE000, 0x2000}, {}},
     .eeprom = {MemoryKind::Eeprom, 0xB600, 512},
     .configBits = 0x0F,
     .configShipped = 0x0F,
     .hasBprot = false,
     .hasPactlI4 = false,
     .classic = false},
    {.name = "E0",
     .partName = "MC68HC11E0",
     .eSeries = true,
     .ramSize = 512,
     .rom = {},
     .eeprom = {MemoryKind::Eeprom, 0xB600, 0},
     .configBits = 0x0F,
     .configShipped = 0x0C,
     .hasBprot = true,
     .hasPactlI4 = true,
     .classic = false},
    {.name = "E1",
     .partName = "MC68HC11E1",
     .eSeries = true,
     .ramSize = 512,
     .rom = {},
     .eeprom = {MemoryKind::Eeprom, 0xB600, 512},
     .configBits = 0x0F,
     .configShipped = 0x0D,
     .hasBprot = true,
     .hasPactlI4 = true,
     .classic = false},
    {.name = "E9",
     .partName = "MC68HC11E9",
     .eSeries = true,
     .ramSize = 512,
     .rom = {{0xD000, 0x3000}, {}},
     .eeprom = {MemoryKind::Eeprom, 0xB600, 512},
     .configBits = 0x0F,
     .configShipped = 0x0F,
     .hasBprot = true,
     .hasPactlI4 = true,
     .classic = false},
    {.name = "E20",
     .partName = "MC68HC11E20",
     .eSeries = true,
     .ramSize = 768,
     .rom = {{0xD000, 0x3000}, {0x9000, 0x2000}},
     .eeprom = {MemoryKind::Eeprom, 0xB600, 512},
     .configBits = 0x0F,
     .configShipped = 0x0F,
     .hasBprot = true,
     .hasPactlI4 = true,
     .classic = false},
    {.name = "E2",
     .partName = "68HC811E2",
     .eSeries = true,
     .ramSize = 256,
     .rom = {},
     .eeprom = {MemoryKind::Eeprom, 0x0800, 2048, true},
     .configBits = 0xFF,
     .configShipped = 0xFF,
     .hasBprot = true,
     .hasPactlI4 = true,
     .classic = false},
};

bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::toupper(static_cast<unsigned char>(a[i])) !=
            std::toupper(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

}  // namespace

namespace ChipVariants {

std::span<const SChipVariant> All() {
    return kVariants;
}

const SChipVariant* Find(std::string_view name) {
    for (const SChipVariant& v : kVariants)
        if (SameName(name, v.name) || SameName(name, v.partName)) return &v;
    return nullptr;
}

const SChipVariant& Classic() {
    return kVariants[0];
}

const char* NameList() {
    return "A0, A1, A8, E0, E1, E9, E20, E2";
}

const std::array<std::string_view, 64>& ASeriesLabels() {
    static const std::array<std::string_view, 64> labels = [] {
        std::array<std::string_view, 64> l{};
        static_assert(kRegisterBlockSize == 64);
        for (unsigned i = 0; i < 64; ++i)
            l[i] = Chips::kStandard.registers[i].label;
        l[0x35] = {};  // BPROT
        l[0x1E] = "TOC5(H)";
        l[0x1F] = "TOC5(L)";
        return l;
    }();
    return labels;
}

}  // namespace ChipVariants
