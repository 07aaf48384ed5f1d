// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The arithmetic flag helpers of CHc11Cpu, inline because every ALU
// instruction uses them. Included at the end of core/Hc11Cpu.h.
//
// The flags come from the wide sum or difference and the carries (borrows)
// into each of its bits, a ^ b ^ wide: bit 8 (16) is the carry or borrow out
// (C), bit 4 the carry into bit 4 (H), and the carries into and out of the
// sign bit differ exactly when the result overflows (V). Of a byte, H, V and C
// come from one table of the nine carry bits, N and Z from one of the result.

// H, V and C of the carries c = a ^ b ^ wide of a byte's sum or difference.
inline constexpr std::array<uint8_t, 512> kHvcOfCarries = [] {
    std::array<uint8_t, 512> t{};
    for (unsigned c = 0; c < 512; ++c)
        t[c] = uint8_t((c & 0x10 ? Ccr::H : 0) | (((c >> 7) ^ (c >> 8)) & 1 ? Ccr::V : 0) |
                       (c & 0x100 ? Ccr::C : 0));
    return t;
}();

inline uint8_t CHc11Cpu::Add8(uint8_t a, uint8_t b, uint8_t carryIn, uint8_t mask) {
    const unsigned wide = unsigned(a) + b + carryIn;
    const uint8_t r = uint8_t(wide);
    const unsigned f = kHvcOfCarries[(a ^ b ^ wide) & 0x1FF] | kNzOfByte[r];
    CCR = uint8_t((CCR & ~mask) | (f & mask));
    return r;
}

inline uint8_t CHc11Cpu::Sub8(uint8_t a, uint8_t b, uint8_t borrowIn, uint8_t mask) {
    const unsigned wide = unsigned(a) - b - borrowIn;
    const uint8_t r = uint8_t(wide);
    const unsigned f = kHvcOfCarries[(a ^ b ^ wide) & 0x1FF] | kNzOfByte[r];
    mask &= uint8_t(~Ccr::H);
    CCR = uint8_t((CCR & ~mask) | (f & mask));
    return r;
}

inline uint16_t CHc11Cpu::Add16(uint16_t a, uint16_t b, uint8_t mask) {
    const unsigned wide = unsigned(a) + b;
    const uint16_t r = uint16_t(wide);
    const unsigned f = (r & 0x8000) >> 12 |                        // N
                       unsigned(r == 0) << 2 |                     // Z
                       ((a ^ wide) & (b ^ wide) & 0x8000) >> 14 |  // V
                       (wide >> 16);                               // C
    mask &= uint8_t(~Ccr::H);
    CCR = uint8_t((CCR & ~mask) | (f & mask));
    return r;
}

inline uint16_t CHc11Cpu::Sub16(uint16_t a, uint16_t b, uint8_t mask) {
    const unsigned wide = unsigned(a) - b;
    const uint16_t r = uint16_t(wide);
    const unsigned f = (r & 0x8000) >> 12 |                     // N
                       unsigned(r == 0) << 2 |                  // Z
                       ((a ^ b) & (a ^ wide) & 0x8000) >> 14 |  // V
                       ((wide >> 16) & 1);                      // C
    mask &= uint8_t(~Ccr::H);
    CCR = uint8_t((CCR & ~mask) | (f & mask));
    return r;
}
