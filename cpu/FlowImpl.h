// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "cpu/Flow.h"

#include "core/HandlerTable.h"

namespace Op {

// Nothing is read at the target by the jump itself.
template <Mode M, bool E>
bool Jump<M, E>::Jmp(CHc11Cpu& cpu) {
    cpu.PC = EffectiveAddress<M, E>(cpu);
    return false;
}

template <Mode M, bool E>
bool Jump<M, E>::Jsr(CHc11Cpu& cpu) {
    const uint16_t target = EffectiveAddress<M, E>(cpu);
    cpu.PushWord<E>(cpu.PC);
    cpu.Tick<E>();
    cpu.PC = target;
    return false;
}

template <bool E>
bool Bsr(CHc11Cpu& cpu) {
    const int8_t offset = int8_t(cpu.FetchByte<E>());
    const uint16_t back = cpu.PC;
    cpu.PushWord<E>(back);
    cpu.InternalCycles<E>(2);
    cpu.PC = uint16_t(back + offset);
    return false;
}

template <bool E>
bool Rts(CHc11Cpu& cpu) {
    cpu.InternalCycles<E>(2);
    cpu.PC = cpu.PullWord<E>();
    return false;
}

template <bool E>
bool Nop(CHc11Cpu& cpu) {
    cpu.Tick<E>();
    return false;
}

// In special test mode TEST never completes: each step counts its one cycle
// and stays on the opcode, so a run can still be stopped. In every other mode
// it is an illegal opcode.
template <bool E>
bool Test(CHc11Cpu& cpu) {
    if (cpu.mode != 1) return IllegalOpcode(cpu);
    --cpu.PC;
    return false;
}

}  // namespace Op
