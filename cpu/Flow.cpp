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

template struct Jump<Mode::Dir, false>;
template struct Jump<Mode::Dir, true>;
template struct Jump<Mode::Ext, false>;
template struct Jump<Mode::Ext, true>;
template struct Jump<Mode::IndX, false>;
template struct Jump<Mode::IndX, true>;
template struct Jump<Mode::IndY, false>;
template struct Jump<Mode::IndY, true>;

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

// The handlers of both timer modes, for the two tables.
template bool Bsr<false>(CHc11Cpu&);
template bool Bsr<true>(CHc11Cpu&);
template bool Rts<false>(CHc11Cpu&);
template bool Rts<true>(CHc11Cpu&);
template bool Nop<false>(CHc11Cpu&);
template bool Nop<true>(CHc11Cpu&);
template bool Test<false>(CHc11Cpu&);
template bool Test<true>(CHc11Cpu&);

}  // namespace Op
