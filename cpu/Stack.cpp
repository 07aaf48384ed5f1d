#include "cpu/Stack.h"

namespace Op {

// A push spends one internal cycle before its writes, a pull two before its
// reads. No condition code changes.

bool Psha(CHc11Cpu& cpu) {
    cpu.Tick();
    cpu.Push(cpu.A);
    return false;
}

bool Pshb(CHc11Cpu& cpu) {
    cpu.Tick();
    cpu.Push(cpu.B);
    return false;
}

bool Pula(CHc11Cpu& cpu) {
    cpu.InternalCycles(2);
    cpu.A = cpu.Pull();
    return false;
}

bool Pulb(CHc11Cpu& cpu) {
    cpu.InternalCycles(2);
    cpu.B = cpu.Pull();
    return false;
}

bool Pshx(CHc11Cpu& cpu) {
    cpu.Tick();
    cpu.PushWord(cpu.X);
    return false;
}

bool Pshy(CHc11Cpu& cpu) {
    cpu.Tick();
    cpu.PushWord(cpu.Y);
    return false;
}

bool Pulx(CHc11Cpu& cpu) {
    cpu.InternalCycles(2);
    cpu.X = cpu.PullWord();
    return false;
}

bool Puly(CHc11Cpu& cpu) {
    cpu.InternalCycles(2);
    cpu.Y = cpu.PullWord();
    return false;
}

}  // namespace Op
