// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// Condition code register bits.
namespace Ccr {
inline constexpr uint8_t S = 0x80;
inline constexpr uint8_t X = 0x40;
inline constexpr uint8_t H = 0x20;
inline constexpr uint8_t I = 0x10;
inline constexpr uint8_t N = 0x08;
inline constexpr uint8_t Z = 0x04;
inline constexpr uint8_t V = 0x02;
inline constexpr uint8_t C = 0x01;
}  // namespace Ccr
