#include "core/InterruptSources.h"

#include "core/Hc11Cpu.h"

namespace {
bool Take(CHc11Cpu& cpu, bool condition, uint16_t offset) {
    if (!condition) return false;
    cpu.FetchVector(offset);
    return true;
}
bool Timer1(CHc11Cpu& cpu, uint8_t bit, uint16_t offset) {
    return Take(cpu, cpu.io.tmsk1.value & cpu.io.tflg1.value & bit, offset);
}
bool Timer2(CHc11Cpu& cpu, uint8_t bit, uint16_t offset) {
    return Take(cpu, cpu.io.tmsk2.value & cpu.io.tflg2.value & bit, offset);
}
bool TakeIrq(CHc11Cpu& cpu, bool condition) {
    if (!condition) return false;
    if (cpu.io.option.value & 0x20) cpu.irqEdgeSeen = false;
    cpu.FetchVector(0x32);
    return true;
}
}  // namespace

namespace InterruptSource {
bool Irq(CHc11Cpu& cpu) {
    return TakeIrq(cpu, cpu.IsIrqPending());
}
bool IrqParallel(CHc11Cpu& cpu) {
    return TakeIrq(cpu, cpu.IsIrqPending() || (cpu.io.pioc.value & 0xC0) == 0xC0);
}
bool RealTime(CHc11Cpu& cpu) {
    return Timer2(cpu, 0x40, 0x30);
}
bool InputCapture1(CHc11Cpu& cpu) {
    return Timer1(cpu, 0x04, 0x2E);
}
bool InputCapture2(CHc11Cpu& cpu) {
    return Timer1(cpu, 0x02, 0x2C);
}
bool InputCapture3(CHc11Cpu& cpu) {
    return Timer1(cpu, 0x01, 0x2A);
}
bool OutputCompare1(CHc11Cpu& cpu) {
    return Timer1(cpu, 0x80, 0x28);
}
bool OutputCompare2(CHc11Cpu& cpu) {
    return Timer1(cpu, 0x40, 0x26);
}
bool OutputCompare3(CHc11Cpu& cpu) {
    return Timer1(cpu, 0x20, 0x24);
}
bool OutputCompare4(CHc11Cpu& cpu) {
    return Timer1(cpu, 0x10, 0x22);
}
bool OutputCompare5(CHc11Cpu& cpu) {
    return Timer1(cpu, 0x08, 0x20);
}
bool TimerOverflow(CHc11Cpu& cpu) {
    return Timer2(cpu, 0x80, 0x1E);
}
bool PulseOverflow(CHc11Cpu& cpu) {
    return Timer2(cpu, 0x20, 0x1C);
}
bool PulseEdge(CHc11Cpu& cpu) {
    return Timer2(cpu, 0x10, 0x1A);
}
bool Never(CHc11Cpu&) {
    return false;
}
}  // namespace InterruptSource
