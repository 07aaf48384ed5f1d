#pragma once

#include <array>
#include <cstdint>

// The pseudo-vector table laid down by the bootstrap ROM (base 0xBFC0) and by
// the "Brief Case" board (base 0xFFC0): each vector points at a three-byte
// jump slot in internal RAM.
struct PseudoVector {
    uint16_t offset;
    uint16_t target;
};

inline constexpr std::array<PseudoVector, 16> kPseudoVectors = {{
    {0x3E, 0x0000},
    {0x36, 0x00F4},
    {0x34, 0x00F1},
    {0x32, 0x00EE},
    {0x30, 0x00EB},
    {0x2E, 0x00E8},
    {0x2C, 0x00E5},
    {0x2A, 0x00E2},
    {0x28, 0x00DF},
    {0x26, 0x00DC},
    {0x24, 0x00D9},
    {0x22, 0x00D6},
    {0x20, 0x00D3},
    {0x1E, 0x00D0},
    {0x1C, 0x00CD},
    {0x1A, 0x00CA},
}};

template <typename Store>
void WritePseudoVectors(uint16_t base, Store store) {
    for (const PseudoVector& v : kPseudoVectors) {
        store(uint16_t(base + v.offset), uint8_t(v.target >> 8));
        store(uint16_t(base + v.offset + 1), uint8_t(v.target));
    }
}
