#include "cpu/BitOps.h"

namespace Op {

namespace {

// Read, one internal cycle, write back; N and Z from the new value.
template <Mode M, bool Set>
inline bool ChangeBits(CHc11Cpu& cpu) {
    const uint16_t address = EffectiveAddress<M>(cpu);
    const uint8_t mask = cpu.FetchByte();
    const uint8_t m = cpu.ReadByte(address);
    const uint8_t r = Set ? uint8_t(m | mask) : uint8_t(m & ~mask);
    cpu.Tick();
    cpu.WriteByte(address, r);
    cpu.SetNZ8(r);
    return false;
}

// Address byte, mask byte, the read of M, then the branch on the bits.
template <Mode M, bool Set>
inline bool BranchOnBits(CHc11Cpu& cpu) {
    const uint16_t address = EffectiveAddress<M>(cpu);
    const uint8_t mask = cpu.FetchByte();
    const uint8_t m = cpu.ReadByte(address);
    return BranchIf(cpu, Set ? (uint8_t(~m) & mask) == 0 : (m & mask) == 0);
}

}  // namespace

template <Mode M>
bool BitOps<M>::Bset(CHc11Cpu& cpu) {
    return ChangeBits<M, true>(cpu);
}
template <Mode M>
bool BitOps<M>::Bclr(CHc11Cpu& cpu) {
    return ChangeBits<M, false>(cpu);
}
template <Mode M>
bool BitOps<M>::Brset(CHc11Cpu& cpu) {
    return BranchOnBits<M, true>(cpu);
}
template <Mode M>
bool BitOps<M>::Brclr(CHc11Cpu& cpu) {
    return BranchOnBits<M, false>(cpu);
}

template struct BitOps<Mode::Dir>;
template struct BitOps<Mode::IndX>;
template struct BitOps<Mode::IndY>;

}  // namespace Op
