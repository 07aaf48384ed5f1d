#include "cpu/Unary.h"

#include <type_traits>

namespace Op {

namespace {

template <auto Where>
constexpr bool kOnAccumulator = std::is_same_v<decltype(Where), Acc>;

// N and Z from r; V and C as given; H, I, X and S untouched.
inline uint8_t Result(CHc11Cpu& cpu, uint8_t r, bool v, bool c) {
    uint8_t f = 0;
    if (r & 0x80) f |= Ccr::N;
    if (r == 0) f |= Ccr::Z;
    if (v) f |= Ccr::V;
    if (c) f |= Ccr::C;
    cpu.CCR = uint8_t((cpu.CCR & ~0x0F) | f);
    return r;
}

// The shifts and rotates: V is N XOR C of the new values.
inline uint8_t Shifted(CHc11Cpu& cpu, uint8_t r, bool c) {
    return Result(cpu, r, bool(r & 0x80) != c, c);
}

inline uint8_t NegOf(CHc11Cpu& cpu, uint8_t m) {
    const uint8_t r = uint8_t(0 - m);
    return Result(cpu, r, r == 0x80, r != 0);
}
inline uint8_t ComOf(CHc11Cpu& cpu, uint8_t m) {
    return Result(cpu, uint8_t(~m), false, true);
}
inline uint8_t LsrOf(CHc11Cpu& cpu, uint8_t m) {
    return Shifted(cpu, uint8_t(m >> 1), m & 1);
}
inline uint8_t RorOf(CHc11Cpu& cpu, uint8_t m) {
    return Shifted(cpu, uint8_t(m >> 1 | (cpu.CCR & Ccr::C) << 7), m & 1);
}
inline uint8_t AsrOf(CHc11Cpu& cpu, uint8_t m) {
    return Shifted(cpu, uint8_t(m >> 1 | (m & 0x80)), m & 1);
}
inline uint8_t AslOf(CHc11Cpu& cpu, uint8_t m) {
    return Shifted(cpu, uint8_t(m << 1), m & 0x80);
}
inline uint8_t RolOf(CHc11Cpu& cpu, uint8_t m) {
    return Shifted(cpu, uint8_t(m << 1 | (cpu.CCR & Ccr::C)), m & 0x80);
}
inline uint8_t DecOf(CHc11Cpu& cpu, uint8_t m) {
    return Result(cpu, uint8_t(m - 1), m == 0x80, cpu.Flag(Ccr::C));
}
inline uint8_t IncOf(CHc11Cpu& cpu, uint8_t m) {
    return Result(cpu, uint8_t(m + 1), m == 0x7F, cpu.Flag(Ccr::C));
}

// Accumulator: opcode fetch and one internal cycle. Memory: read, one
// internal cycle, write back at the same address.
template <auto Where, uint8_t (*F)(CHc11Cpu&, uint8_t)>
inline bool Modify(CHc11Cpu& cpu) {
    if constexpr (kOnAccumulator<Where>) {
        cpu.Tick();
        uint8_t& acc = AccRef<Where>(cpu);
        acc = F(cpu, acc);
    } else {
        const uint16_t address = EffectiveAddress<Where>(cpu);
        const uint8_t m = cpu.ReadByte(address);
        cpu.Tick();
        cpu.WriteByte(address, F(cpu, m));
    }
    return false;
}

}  // namespace

template <auto W>
bool Unary<W>::Neg(CHc11Cpu& cpu) {
    return Modify<W, NegOf>(cpu);
}
template <auto W>
bool Unary<W>::Com(CHc11Cpu& cpu) {
    return Modify<W, ComOf>(cpu);
}
template <auto W>
bool Unary<W>::Lsr(CHc11Cpu& cpu) {
    return Modify<W, LsrOf>(cpu);
}
template <auto W>
bool Unary<W>::Ror(CHc11Cpu& cpu) {
    return Modify<W, RorOf>(cpu);
}
template <auto W>
bool Unary<W>::Asr(CHc11Cpu& cpu) {
    return Modify<W, AsrOf>(cpu);
}
template <auto W>
bool Unary<W>::Asl(CHc11Cpu& cpu) {
    return Modify<W, AslOf>(cpu);
}
template <auto W>
bool Unary<W>::Rol(CHc11Cpu& cpu) {
    return Modify<W, RolOf>(cpu);
}
template <auto W>
bool Unary<W>::Dec(CHc11Cpu& cpu) {
    return Modify<W, DecOf>(cpu);
}
template <auto W>
bool Unary<W>::Inc(CHc11Cpu& cpu) {
    return Modify<W, IncOf>(cpu);
}

// TST only reads: its last two cycles are internal.
template <auto W>
bool Unary<W>::Tst(CHc11Cpu& cpu) {
    if constexpr (kOnAccumulator<W>) {
        cpu.Tick();
        Result(cpu, AccRef<W>(cpu), false, false);
    } else {
        const uint8_t m = cpu.ReadByte(EffectiveAddress<W>(cpu));
        cpu.InternalCycles(2);
        Result(cpu, m, false, false);
    }
    return false;
}

// CLR only writes: the cycle in which the others read is internal, the
// location is not read.
template <auto W>
bool Unary<W>::Clr(CHc11Cpu& cpu) {
    if constexpr (kOnAccumulator<W>) {
        cpu.Tick();
        AccRef<W>(cpu) = 0;
    } else {
        const uint16_t address = EffectiveAddress<W>(cpu);
        cpu.InternalCycles(2);
        cpu.WriteByte(address, 0);
    }
    Result(cpu, 0, false, false);
    return false;
}

template struct Unary<Acc::A>;
template struct Unary<Acc::B>;
template struct Unary<Mode::Ext>;
template struct Unary<Mode::IndX>;
template struct Unary<Mode::IndY>;

}  // namespace Op
