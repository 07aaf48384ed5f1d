// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/ChipVariants.h"

#include <array>
#include <cctype>

#include "periph/Chips.h"

namespace {

// CONFIG's bits that enable the memories.
constexpr uint8_t kEeon = 0x01, kRomon = 0x02;

// A row of the table: the facts its series shares, then how the part
// differs. CONFIG ships with NOSEC and NOCOP set and with EEON and ROMON
// set where the part has the memory.
struct SRow {
    SChipVariant v;

    constexpr operator SChipVariant() const { return v; }
    constexpr SRow& Ram(uint16_t size) {
        v.ramSize = size;
        return *this;
    }
    constexpr SRow& Rom(SChipVariant::SArea first, SChipVariant::SArea second = {}) {
        v.rom[0] = first;
        v.rom[1] = second;
        v.configShipped |= kRomon;
        return *this;
    }
    constexpr SRow& NoEeprom() {
        v.eeprom.size = 0;
        v.configShipped &= uint8_t(~kEeon);
        return *this;
    }
    constexpr SRow& Eeprom(SMemoryInfo eeprom) {
        v.eeprom = eeprom;
        return *this;
    }
    constexpr SRow& Config(uint8_t bits, uint8_t shipped) {
        v.configBits = bits;
        v.configShipped = shipped;
        return *this;
    }
    constexpr SRow& Classic() {
        v.classic = true;
        return *this;
    }
};

// The A series: 256 bytes of RAM, 512 of EEPROM at 0xB600, no BPROT and
// no I4/O5; the E series: 512 bytes of RAM, BPROT and I4/O5.
constexpr SRow Series(const char* name, const char* partName, bool eSeries) {
    return {{.name = name,
             .partName = partName,
             .eSeries = eSeries,
             .ramSize = uint16_t(eSeries ? 512 : 256),
             .rom = {},
             .eeprom = {MemoryKind::Eeprom, 0xB600, 512},
             .configBits = 0x0F,
             .configShipped = 0x0C | kEeon,
             .hasBprot = eSeries,
             .hasPactlI4 = eSeries,
             .classic = false}};
}
constexpr SRow ASeries(const char* name, const char* partName) {
    return Series(name, partName, false);
}
constexpr SRow ESeries(const char* name, const char* partName) {
    return Series(name, partName, true);
}

// Sources: the M68HC11 reference manual (M68HC11RM/AD, section 4 "On-Chip
// Memory") for the A series, the M68HC11E series technical data
// (M68HC11E/D, "Memory map" and the CONFIG register description) for the E
// series and the 68HC811E2. The A1 and E1 are the A8 and E9 with their ROM
// disabled, the A0 and E0 with ROM and EEPROM disabled; CONFIG then ships
// with ROMON (and EEON) clear.
constexpr SChipVariant kVariants[] = {
    // The built-in boards' machine: E-series registers, a 513th RAM byte,
    // the EEPROM off as shipped.
    ESeries("classic", "68HC11 (built-in boards)").Ram(513).Config(0x0F, 0x0C).Classic(),
    ASeries("A0", "MC68HC11A0").NoEeprom(),
    ASeries("A1", "MC68HC11A1"),
    ASeries("A8", "MC68HC11A8").Rom({0xE000, 0x2000}),
    ESeries("E0", "MC68HC11E0").NoEeprom(),
    ESeries("E1", "MC68HC11E1"),
    ESeries("E9", "MC68HC11E9").Rom({0xD000, 0x3000}),
    ESeries("E20", "MC68HC11E20").Ram(768).Rom({0xD000, 0x3000}, {0x9000, 0x2000}),
    // 2 KiB of EEPROM that CONFIG places, and all eight CONFIG bits, erased.
    ESeries("E2", "68HC811E2")
        .Ram(256)
        .Eeprom({MemoryKind::Eeprom, 0x0800, 2048, true})
        .Config(0xFF, 0xFF),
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
