// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Addressing.h"

// The sixteen relative branches, three cycles taken or not.
namespace Op {

template <bool E>
bool Bra(CHc11Cpu& cpu);
template <bool E>
bool Brn(CHc11Cpu& cpu);
template <bool E>
bool Bhi(CHc11Cpu& cpu);
template <bool E>
bool Bls(CHc11Cpu& cpu);
template <bool E>
bool Bcc(CHc11Cpu& cpu);
template <bool E>
bool Bcs(CHc11Cpu& cpu);
template <bool E>
bool Bne(CHc11Cpu& cpu);
template <bool E>
bool Beq(CHc11Cpu& cpu);
template <bool E>
bool Bvc(CHc11Cpu& cpu);
template <bool E>
bool Bvs(CHc11Cpu& cpu);
template <bool E>
bool Bpl(CHc11Cpu& cpu);
template <bool E>
bool Bmi(CHc11Cpu& cpu);
template <bool E>
bool Bge(CHc11Cpu& cpu);
template <bool E>
bool Blt(CHc11Cpu& cpu);
template <bool E>
bool Bgt(CHc11Cpu& cpu);
template <bool E>
bool Ble(CHc11Cpu& cpu);

}  // namespace Op
