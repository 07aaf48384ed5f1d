#include "cpu/Logic.h"

namespace Op {

template <Acc R, Mode M>
bool Logic8<R, M>::And(CHc11Cpu& cpu) {
    uint8_t& acc = AccRef<R>(cpu);
    acc &= Operand8<M>(cpu);
    cpu.SetNZ8(acc);
    return false;
}

template <Acc R, Mode M>
bool Logic8<R, M>::Bit(CHc11Cpu& cpu) {
    cpu.SetNZ8(uint8_t(AccRef<R>(cpu) & Operand8<M>(cpu)));
    return false;
}

template <Acc R, Mode M>
bool Logic8<R, M>::Eor(CHc11Cpu& cpu) {
    uint8_t& acc = AccRef<R>(cpu);
    acc ^= Operand8<M>(cpu);
    cpu.SetNZ8(acc);
    return false;
}

template <Acc R, Mode M>
bool Logic8<R, M>::Ora(CHc11Cpu& cpu) {
    uint8_t& acc = AccRef<R>(cpu);
    acc |= Operand8<M>(cpu);
    cpu.SetNZ8(acc);
    return false;
}

template struct Logic8<Acc::A, Mode::Imm>;
template struct Logic8<Acc::A, Mode::Dir>;
template struct Logic8<Acc::A, Mode::Ext>;
template struct Logic8<Acc::A, Mode::IndX>;
template struct Logic8<Acc::A, Mode::IndY>;
template struct Logic8<Acc::B, Mode::Imm>;
template struct Logic8<Acc::B, Mode::Dir>;
template struct Logic8<Acc::B, Mode::Ext>;
template struct Logic8<Acc::B, Mode::IndX>;
template struct Logic8<Acc::B, Mode::IndY>;

namespace {
bool ChangeFlag(CHc11Cpu& cpu, uint8_t bit, bool on) {
    cpu.Tick();
    cpu.SetFlag(bit, on);
    return false;
}
}  // namespace

bool Clc(CHc11Cpu& cpu) {
    return ChangeFlag(cpu, Ccr::C, false);
}
bool Sec(CHc11Cpu& cpu) {
    return ChangeFlag(cpu, Ccr::C, true);
}
bool Clv(CHc11Cpu& cpu) {
    return ChangeFlag(cpu, Ccr::V, false);
}
bool Sev(CHc11Cpu& cpu) {
    return ChangeFlag(cpu, Ccr::V, true);
}
bool Cli(CHc11Cpu& cpu) {
    return ChangeFlag(cpu, Ccr::I, false);
}
bool Sei(CHc11Cpu& cpu) {
    return ChangeFlag(cpu, Ccr::I, true);
}

}  // namespace Op
