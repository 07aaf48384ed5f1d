// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Addressing.h"

// The software interrupt, the return from interrupt and the two instructions
// that hold the processor: WAI and STOP. While they hold it they move PC back
// onto their own opcode, so that every step executes them again.
namespace Op {

bool Swi(CHc11Cpu& cpu);
bool Rti(CHc11Cpu& cpu);
bool Wai(CHc11Cpu& cpu);
bool Stop(CHc11Cpu& cpu);
// The oscillator start-up delay of a wake-up from STOP with OPTION.DLY set.
inline constexpr int kStopRecoveryCycles = 4064;

}  // namespace Op
