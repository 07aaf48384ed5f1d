#include "cpu/DataMovement.h"

namespace Op {

namespace {
template <Acc R, Mode M>
inline bool Load8(CHc11Cpu& cpu) {
    uint8_t& acc = AccRef<R>(cpu);
    acc = Operand8<M>(cpu);
    cpu.SetNZ8(acc);
    return false;
}
template <Reg16 R, Mode M>
inline bool Load16(CHc11Cpu& cpu) {
    const uint16_t value = Operand16<M>(cpu);
    Set16<R>(cpu, value);
    cpu.SetNZ16(value);
    return false;
}
template <Acc R, Mode M>
inline bool Store8(CHc11Cpu& cpu) {
    const uint16_t address = EffectiveAddress<M>(cpu);
    const uint8_t value = AccRef<R>(cpu);
    cpu.WriteByte(address, value);
    cpu.SetNZ8(value);
    return false;
}
template <Reg16 R, Mode M>
inline bool Store16(CHc11Cpu& cpu) {
    const uint16_t address = EffectiveAddress<M>(cpu);
    const uint16_t value = Get16<R>(cpu);
    cpu.WriteWord(address, value);
    cpu.SetNZ16(value);
    return false;
}
}  // namespace

template <Mode M>
bool Load<M>::Ldaa(CHc11Cpu& cpu) {
    return Load8<Acc::A, M>(cpu);
}
template <Mode M>
bool Load<M>::Ldab(CHc11Cpu& cpu) {
    return Load8<Acc::B, M>(cpu);
}
template <Mode M>
bool Load<M>::Ldd(CHc11Cpu& cpu) {
    return Load16<Reg16::D, M>(cpu);
}
template <Mode M>
bool Load<M>::Ldx(CHc11Cpu& cpu) {
    return Load16<Reg16::X, M>(cpu);
}
template <Mode M>
bool Load<M>::Ldy(CHc11Cpu& cpu) {
    return Load16<Reg16::Y, M>(cpu);
}
template <Mode M>
bool Load<M>::Lds(CHc11Cpu& cpu) {
    return Load16<Reg16::SP, M>(cpu);
}

template <Mode M>
bool Store<M>::Staa(CHc11Cpu& cpu) {
    return Store8<Acc::A, M>(cpu);
}
template <Mode M>
bool Store<M>::Stab(CHc11Cpu& cpu) {
    return Store8<Acc::B, M>(cpu);
}
template <Mode M>
bool Store<M>::Std(CHc11Cpu& cpu) {
    return Store16<Reg16::D, M>(cpu);
}
template <Mode M>
bool Store<M>::Stx(CHc11Cpu& cpu) {
    return Store16<Reg16::X, M>(cpu);
}
template <Mode M>
bool Store<M>::Sty(CHc11Cpu& cpu) {
    return Store16<Reg16::Y, M>(cpu);
}
template <Mode M>
bool Store<M>::Sts(CHc11Cpu& cpu) {
    return Store16<Reg16::SP, M>(cpu);
}

template struct Load<Mode::Imm>;
template struct Load<Mode::Dir>;
template struct Load<Mode::Ext>;
template struct Load<Mode::IndX>;
template struct Load<Mode::IndY>;
template struct Store<Mode::Dir>;
template struct Store<Mode::Ext>;
template struct Store<Mode::IndX>;
template struct Store<Mode::IndY>;

bool Tab(CHc11Cpu& cpu) {
    cpu.Tick();
    cpu.B = cpu.A;
    cpu.SetNZ8(cpu.B);
    return false;
}

bool Tba(CHc11Cpu& cpu) {
    cpu.Tick();
    cpu.A = cpu.B;
    cpu.SetNZ8(cpu.A);
    return false;
}

// X can be cleared but never set; clearing it is remembered, so that RTI
// cannot set it again either.
bool Tap(CHc11Cpu& cpu) {
    cpu.Tick();
    if (!(cpu.CCR & Ccr::X)) {
        cpu.CCR = uint8_t(cpu.A & ~Ccr::X);
    } else {
        cpu.CCR = cpu.A;
        if (!(cpu.A & Ccr::X)) cpu.xBitCleared = true;
    }
    return false;
}

bool Tpa(CHc11Cpu& cpu) {
    cpu.Tick();
    cpu.A = cpu.CCR;
    return false;
}

// The stack transfers let X or Y point at the last pushed byte.
bool Tsx(CHc11Cpu& cpu) {
    cpu.InternalCycles(2);
    cpu.X = uint16_t(cpu.SP + 1);
    return false;
}

bool Tsy(CHc11Cpu& cpu) {
    cpu.InternalCycles(2);
    cpu.Y = uint16_t(cpu.SP + 1);
    return false;
}

bool Txs(CHc11Cpu& cpu) {
    cpu.InternalCycles(2);
    cpu.SP = uint16_t(cpu.X - 1);
    return false;
}

bool Tys(CHc11Cpu& cpu) {
    cpu.InternalCycles(2);
    cpu.SP = uint16_t(cpu.Y - 1);
    return false;
}

bool Xgdx(CHc11Cpu& cpu) {
    cpu.InternalCycles(2);
    const uint16_t d = cpu.D();
    cpu.SetD(cpu.X);
    cpu.X = d;
    return false;
}

bool Xgdy(CHc11Cpu& cpu) {
    cpu.InternalCycles(2);
    const uint16_t d = cpu.D();
    cpu.SetD(cpu.Y);
    cpu.Y = d;
    return false;
}

// The index increments and decrements change Z only.
namespace {
inline bool StepIndex(CHc11Cpu& cpu, uint16_t& index, int delta) {
    cpu.InternalCycles(2);
    index = uint16_t(index + delta);
    cpu.SetFlag(Ccr::Z, index == 0);
    return false;
}
}  // namespace

bool Inx(CHc11Cpu& cpu) {
    return StepIndex(cpu, cpu.X, 1);
}
bool Dex(CHc11Cpu& cpu) {
    return StepIndex(cpu, cpu.X, -1);
}
bool Iny(CHc11Cpu& cpu) {
    return StepIndex(cpu, cpu.Y, 1);
}
bool Dey(CHc11Cpu& cpu) {
    return StepIndex(cpu, cpu.Y, -1);
}

bool Ins(CHc11Cpu& cpu) {
    cpu.InternalCycles(2);
    ++cpu.SP;
    return false;
}

bool Des(CHc11Cpu& cpu) {
    cpu.InternalCycles(2);
    --cpu.SP;
    return false;
}

}  // namespace Op
