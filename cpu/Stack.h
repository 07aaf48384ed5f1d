#pragma once

#include "cpu/Addressing.h"

// Pushes and pulls of the accumulators and index registers.
namespace Op {

bool Psha(CHc11Cpu& cpu);
bool Pshb(CHc11Cpu& cpu);
bool Pula(CHc11Cpu& cpu);
bool Pulb(CHc11Cpu& cpu);
bool Pshx(CHc11Cpu& cpu);
bool Pshy(CHc11Cpu& cpu);
bool Pulx(CHc11Cpu& cpu);
bool Puly(CHc11Cpu& cpu);

}  // namespace Op
