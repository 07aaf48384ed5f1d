#include "cpu/Branches.h"

namespace Op {

namespace {

inline bool Branch(CHc11Cpu& cpu, bool taken) {
    return BranchIf(cpu, taken);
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

bool Bra(CHc11Cpu& cpu) {
    return Branch(cpu, true);
}
bool Brn(CHc11Cpu& cpu) {
    return Branch(cpu, false);
}
bool Bhi(CHc11Cpu& cpu) {
    return Branch(cpu, !C(cpu) && !Z(cpu));
}
bool Bls(CHc11Cpu& cpu) {
    return Branch(cpu, C(cpu) || Z(cpu));
}
bool Bcc(CHc11Cpu& cpu) {
    return Branch(cpu, !C(cpu));
}
bool Bcs(CHc11Cpu& cpu) {
    return Branch(cpu, C(cpu));
}
bool Bne(CHc11Cpu& cpu) {
    return Branch(cpu, !Z(cpu));
}
bool Beq(CHc11Cpu& cpu) {
    return Branch(cpu, Z(cpu));
}
bool Bvc(CHc11Cpu& cpu) {
    return Branch(cpu, !V(cpu));
}
bool Bvs(CHc11Cpu& cpu) {
    return Branch(cpu, V(cpu));
}
bool Bpl(CHc11Cpu& cpu) {
    return Branch(cpu, !N(cpu));
}
bool Bmi(CHc11Cpu& cpu) {
    return Branch(cpu, N(cpu));
}
bool Bge(CHc11Cpu& cpu) {
    return Branch(cpu, !Less(cpu));
}
bool Blt(CHc11Cpu& cpu) {
    return Branch(cpu, Less(cpu));
}
bool Bgt(CHc11Cpu& cpu) {
    return Branch(cpu, !Z(cpu) && !Less(cpu));
}
bool Ble(CHc11Cpu& cpu) {
    return Branch(cpu, Z(cpu) || Less(cpu));
}

}  // namespace Op
