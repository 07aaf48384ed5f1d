#include "cpu/Branches.h"

namespace Op {

namespace {

template <bool E>
inline bool Branch(CHc11Cpu& cpu, bool taken) {
    return BranchIf<E>(cpu, taken);
}

inline bool C(const CHc11Cpu& cpu) {
    return cpu.CCR & Ccr::C;
}
inline bool Z(const CHc11Cpu& cpu) {
    return cpu.CCR & Ccr::Z;
}
inline bool V(const CHc11Cpu& cpu) {
    return cpu.CCR & Ccr::V;
}
inline bool N(const CHc11Cpu& cpu) {
    return cpu.CCR & Ccr::N;
}
inline bool Less(const CHc11Cpu& cpu) {
    return N(cpu) != V(cpu);
}

}  // namespace

template <bool E>
bool Bra(CHc11Cpu& cpu) {
    return Branch<E>(cpu, true);
}
template <bool E>
bool Brn(CHc11Cpu& cpu) {
    return Branch<E>(cpu, false);
}
template <bool E>
bool Bhi(CHc11Cpu& cpu) {
    return Branch<E>(cpu, !C(cpu) && !Z(cpu));
}
template <bool E>
bool Bls(CHc11Cpu& cpu) {
    return Branch<E>(cpu, C(cpu) || Z(cpu));
}
template <bool E>
bool Bcc(CHc11Cpu& cpu) {
    return Branch<E>(cpu, !C(cpu));
}
template <bool E>
bool Bcs(CHc11Cpu& cpu) {
    return Branch<E>(cpu, C(cpu));
}
template <bool E>
bool Bne(CHc11Cpu& cpu) {
    return Branch<E>(cpu, !Z(cpu));
}
template <bool E>
bool Beq(CHc11Cpu& cpu) {
    return Branch<E>(cpu, Z(cpu));
}
template <bool E>
bool Bvc(CHc11Cpu& cpu) {
    return Branch<E>(cpu, !V(cpu));
}
template <bool E>
bool Bvs(CHc11Cpu& cpu) {
    return Branch<E>(cpu, V(cpu));
}
template <bool E>
bool Bpl(CHc11Cpu& cpu) {
    return Branch<E>(cpu, !N(cpu));
}
template <bool E>
bool Bmi(CHc11Cpu& cpu) {
    return Branch<E>(cpu, N(cpu));
}
template <bool E>
bool Bge(CHc11Cpu& cpu) {
    return Branch<E>(cpu, !Less(cpu));
}
template <bool E>
bool Blt(CHc11Cpu& cpu) {
    return Branch<E>(cpu, Less(cpu));
}
template <bool E>
bool Bgt(CHc11Cpu& cpu) {
    return Branch<E>(cpu, !Z(cpu) && !Less(cpu));
}
template <bool E>
bool Ble(CHc11Cpu& cpu) {
    return Branch<E>(cpu, Z(cpu) || Less(cpu));
}

// The handlers of both timer modes, for the two tables.
template bool Bra<false>(CHc11Cpu&);
template bool Bra<true>(CHc11Cpu&);
template bool Brn<false>(CHc11Cpu&);
template bool Brn<true>(CHc11Cpu&);
template bool Bhi<false>(CHc11Cpu&);
template bool Bhi<true>(CHc11Cpu&);
template bool Bls<false>(CHc11Cpu&);
template bool Bls<true>(CHc11Cpu&);
template bool Bcc<false>(CHc11Cpu&);
template bool Bcc<true>(CHc11Cpu&);
template bool Bcs<false>(CHc11Cpu&);
template bool Bcs<true>(CHc11Cpu&);
template bool Bne<false>(CHc11Cpu&);
template bool Bne<true>(CHc11Cpu&);
template bool Beq<false>(CHc11Cpu&);
template bool Beq<true>(CHc11Cpu&);
template bool Bvc<false>(CHc11Cpu&);
template bool Bvc<true>(CHc11Cpu&);
template bool Bvs<false>(CHc11Cpu&);
template bool Bvs<true>(CHc11Cpu&);
template bool Bpl<false>(CHc11Cpu&);
template bool Bpl<true>(CHc11Cpu&);
template bool Bmi<false>(CHc11Cpu&);
template bool Bmi<true>(CHc11Cpu&);
template bool Bge<false>(CHc11Cpu&);
template bool Bge<true>(CHc11Cpu&);
template bool Blt<false>(CHc11Cpu&);
template bool Blt<true>(CHc11Cpu&);
template bool Bgt<false>(CHc11Cpu&);
template bool Bgt<true>(CHc11Cpu&);
template bool Ble<false>(CHc11Cpu&);
template bool Ble<true>(CHc11Cpu&);

}  // namespace Op
