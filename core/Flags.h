#pragma once

// The arithmetic flag helpers of CHc11Cpu, inline because every ALU
// instruction uses them. Included at the end of core/Hc11Cpu.h.
//
// The flags come from the wide sum or difference: bit 8 (16) is the carry
// or borrow out, bit 4 of a ^ b ^ r the carry into bit 4 (H), and the sign of
// (a ^ r) & (b ^ r) for a sum, (a ^ b) & (a ^ r) for a difference, the
// overflow (V).

inline uint8_t CHc11Cpu::Add8(uint8_t a, uint8_t b, uint8_t carryIn, uint8_t mask) {
    const unsigned wide = unsigned(a) + b + carryIn;
    const uint8_t r = uint8_t(wide);
    const unsigned f = ((a ^ b ^ wide) & 0x10) << 1 |           // H
                       (r & 0x80) >> 4 |                        // N
                       unsigned(r == 0) << 2 |                  // Z
                       ((a ^ wide) & (b ^ wide) & 0x80) >> 6 |  // V
                       (wide >> 8);                             // C
    CCR = uint8_t((CCR & ~mask) | (f & mask));
    return r;
}

inline uint8_t CHc11Cpu::Sub8(uint8_t a, uint8_t b, uint8_t borrowIn, uint8_t mask) {
    const unsigned wide = unsigned(a) - b - borrowIn;
    const uint8_t r = uint8_t(wide);
    const unsigned f = (r & 0x80) >> 4 |                     // N
                       unsigned(r == 0) << 2 |               // Z
                       ((a ^ b) & (a ^ wide) & 0x80) >> 6 |  // V
                       ((wide >> 8) & 1);                    // C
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
