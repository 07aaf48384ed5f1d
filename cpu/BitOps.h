// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Addressing.h"

// Setting, clearing and testing bits of a memory byte under a mask: the
// address byte (or index offset) comes first, then the mask, then for the
// branches the offset.
namespace Op {

template <Mode M, bool E>
struct BitOps {
    static bool Bset(CHc11Cpu& cpu);
    static bool Bclr(CHc11Cpu& cpu);
    static bool Brset(CHc11Cpu& cpu);
    static bool Brclr(CHc11Cpu& cpu);
};

}  // namespace Op
