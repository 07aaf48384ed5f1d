// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Addressing.h"

// Pushes and pulls of the accumulators and index registers.
namespace Op {

template <bool E>
bool Psha(CHc11Cpu& cpu);
template <bool E>
bool Pshb(CHc11Cpu& cpu);
template <bool E>
bool Pula(CHc11Cpu& cpu);
template <bool E>
bool Pulb(CHc11Cpu& cpu);
template <bool E>
bool Pshx(CHc11Cpu& cpu);
template <bool E>
bool Pshy(CHc11Cpu& cpu);
template <bool E>
bool Pulx(CHc11Cpu& cpu);
template <bool E>
bool Puly(CHc11Cpu& cpu);

}  // namespace Op
