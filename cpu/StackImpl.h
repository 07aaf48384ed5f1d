// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Stack.h"

namespace Op {

// A push spends one internal cycle before its writes, a pull two before its
// reads. No condition code changes.

template <bool E>
bool Psha(CHc11Cpu& cpu) {
    cpu.Tick<E>();
    cpu.Push<E>(cpu.A);
    return false;
}

template <bool E>
bool Pshb(CHc11Cpu& cpu) {
    cpu.Tick<E>();
    cpu.Push<E>(cpu.B);
    return false;
}

template <bool E>
bool Pula(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    cpu.A = cpu.Pull<E>();
    return false;
}

template <bool E>
bool Pulb(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    cpu.B = cpu.Pull<E>();
    return false;
}

template <bool E>
bool Pshx(CHc11Cpu& cpu) {
    cpu.Tick<E>();
    cpu.PushWord<E>(cpu.X);
    return false;
}

template <bool E>
bool Pshy(CHc11Cpu& cpu) {
    cpu.Tick<E>();
    cpu.PushWord<E>(cpu.Y);
    return false;
}

template <bool E>
bool Pulx(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    cpu.X = cpu.PullWord<E>();
    return false;
}

template <bool E>
bool Puly(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    cpu.Y = cpu.PullWord<E>();
    return false;
}

}  // namespace Op
