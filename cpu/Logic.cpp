#include "cpu/Logic.h"

namespace Op {

template <Acc R, Mode M, bool E>
bool Logic8<R, M, E>::And(CHc11Cpu& cpu) {
    uint8_t& acc = AccRef<R>(cpu);
    acc &= Operand8<M, E>(cpu);
    cpu.SetNZ8(acc);
    return false;
}

template <Acc R, Mode M, bool E>
bool Logic8<R, M, E>::Bit(CHc11Cpu& cpu) {
    cpu.SetNZ8(uint8_t(AccRef<R>(cpu) & Operand8<M, E>(cpu)));
    return false;
}

template <Acc R, Mode M, bool E>
bool Logic8<R, M, E>::Eor(CHc11Cpu& cpu) {
    uint8_t& acc = AccRef<R>(cpu);
    acc ^= Operand8<M, E>(cpu);
    cpu.SetNZ8(acc);
    return false;
}

template <Acc R, Mode M, bool E>
bool Logic8<R, M, E>::Ora(CHc11Cpu& cpu) {
    uint8_t& acc = AccRef<R>(cpu);
    acc |= Operand8<M, E>(cpu);
    cpu.SetNZ8(acc);
    return false;
}

template struct Logic8<Acc::A, Mode::Imm, false>;
template struct Logic8<Acc::A, Mode::Imm, true>;
template struct Logic8<Acc::A, Mode::Dir, false>;
template struct Logic8<Acc::A, Mode::Dir, true>;
template struct Logic8<Acc::A, Mode::Ext, false>;
template struct Logic8<Acc::A, Mode::Ext, true>;
template struct Logic8<Acc::A, Mode::IndX, false>;
template struct Logic8<Acc::A, Mode::IndX, true>;
template struct Logic8<Acc::A, Mode::IndY, false>;
template struct Logic8<Acc::A, Mode::IndY, true>;
template struct Logic8<Acc::B, Mode::Imm, false>;
template struct Logic8<Acc::B, Mode::Imm, true>;
template struct Logic8<Acc::B, Mode::Dir, false>;
template struct Logic8<Acc::B, Mode::Dir, true>;
template struct Logic8<Acc::B, Mode::Ext, false>;
template struct Logic8<Acc::B, Mode::Ext, true>;
template struct Logic8<Acc::B, Mode::IndX, false>;
template struct Logic8<Acc::B, Mode::IndX, true>;
template struct Logic8<Acc::B, Mode::IndY, false>;
template struct Logic8<Acc::B, Mode::IndY, true>;

namespace {
template <bool E>
bool ChangeFlag(CHc11Cpu& cpu, uint8_t bit, bool on) {
    cpu.Tick<E>();
    cpu.SetFlag(bit, on);
    return false;
}
}  // namespace

template <bool E>
bool Clc(CHc11Cpu& cpu) {
    return ChangeFlag<E>(cpu, Ccr::C, false);
}
template <bool E>
bool Sec(CHc11Cpu& cpu) {
    return ChangeFlag<E>(cpu, Ccr::C, true);
}
template <bool E>
bool Clv(CHc11Cpu& cpu) {
    return ChangeFlag<E>(cpu, Ccr::V, false);
}
template <bool E>
bool Sev(CHc11Cpu& cpu) {
    return ChangeFlag<E>(cpu, Ccr::V, true);
}
template <bool E>
bool Cli(CHc11Cpu& cpu) {
    return ChangeFlag<E>(cpu, Ccr::I, false);
}
template <bool E>
bool Sei(CHc11Cpu& cpu) {
    return ChangeFlag<E>(cpu, Ccr::I, true);
}

// The handlers of both timer modes, for the two tables.
template bool Clc<false>(CHc11Cpu&);
template bool Clc<true>(CHc11Cpu&);
template bool Sec<false>(CHc11Cpu&);
template bool Sec<true>(CHc11Cpu&);
template bool Clv<false>(CHc11Cpu&);
template bool Clv<true>(CHc11Cpu&);
template bool Sev<false>(CHc11Cpu&);
template bool Sev<true>(CHc11Cpu&);
template bool Cli<false>(CHc11Cpu&);
template bool Cli<true>(CHc11Cpu&);
template bool Sei<false>(CHc11Cpu&);
template bool Sei<true>(CHc11Cpu&);

}  // namespace Op
