#pragma once

#include "cpu/Addressing.h"

// The sixteen relative branches, three cycles taken or not.
namespace Op {

bool Bra(CHc11Cpu& cpu);
bool Brn(CHc11Cpu& cpu);
bool Bhi(CHc11Cpu& cpu);
bool Bls(CHc11Cpu& cpu);
bool Bcc(CHc11Cpu& cpu);
bool Bcs(CHc11Cpu& cpu);
bool Bne(CHc11Cpu& cpu);
bool Beq(CHc11Cpu& cpu);
bool Bvc(CHc11Cpu& cpu);
bool Bvs(CHc11Cpu& cpu);
bool Bpl(CHc11Cpu& cpu);
bool Bmi(CHc11Cpu& cpu);
bool Bge(CHc11Cpu& cpu);
bool Blt(CHc11Cpu& cpu);
bool Bgt(CHc11Cpu& cpu);
bool Ble(CHc11Cpu& cpu);

}  // namespace Op
