// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

// The pseudo-vector table laid down by the bootstrap ROM (base 0xBFC0) and by
// the "Brief Case" board (base 0xFFC0): each vector points at a three-byte
// jump slot in internal RAM, as a monitor board sets them up.
struct PseudoVector {
    uint16_t offset;
    uint16_t target;
};

// Reset points at 0x0000; every vector from SCI (offset 0x16) up to the
// clock monitor (0x3C) points at its slot, SWI (0x36) at 0x00F4 and each
// entry two bytes away in the table three bytes away in RAM, from 0x00C4 up
// to 0x00FD. The reserved entries below SCI are left alone.
inline constexpr std::array<PseudoVector, 21> kPseudoVectors = [] {
    std::array<PseudoVector, 21> table{};
    table[0] = {0x3E, 0x0000};
    for (unsigned i = 1; i < table.size(); ++i) {
        const unsigned offset = 0x3C - 2 * (i - 1);
        table[i] = {uint16_t(offset), uint16_t(0x00F4 + (int(offset) - 0x36) / 2 * 3)};
    }
    return table;
}();
static_assert(kPseudoVectors[4].offset == 0x36 && kPseudoVectors[4].target == 0x00F4);
static_assert(kPseudoVectors[1].target == 0x00FD && kPseudoVectors[20].offset == 0x16 &&
              kPseudoVectors[20].target == 0x00C4);

template <typename Store>
void WritePseudoVectors(uint16_t base, Store store) {
    for (const PseudoVector& v : kPseudoVectors) {
        store(uint16_t(base + v.offset), uint8_t(v.target >> 8));
        store(uint16_t(base + v.offset + 1), uint8_t(v.target));
    }
}
