#include "periph/TimerUnit.h"

#include "core/Hc11Cpu.h"

CTimerUnit::CTimerUnit(CHc11Cpu& cpu_) : cpu(cpu_) {}

void CTimerUnit::ForcedCompare(CIoRegisters& io, uint8_t force) {
    const uint8_t claimed = (force & 0x80) ? TimerAction::Oc1(io) : 0;
    TimerAction::Oc2to5(io, uint8_t(force & 0x78), claimed);
}

void CTimerUnit::InputCapture(CIoRegisters& io, int pin, uint8_t oldLevel, uint8_t newLevel) {
    const unsigned edges = (io.tctl2.value >> (pin * 2)) & 3;
    if (!edges) return;
    const unsigned t = unsigned((oldLevel & 1) << 1 | (newLevel & 1));
    if (t != 1 && t != 2) return;
    if (edges != t && edges != 3) return;
    io.tflg1.value |= uint8_t(1u << pin);
    CRegisterPair& capture = pin == 0 ? io.tic3 : pin == 1 ? io.tic2 : io.tic1;
    capture.Store(io.tcnt.Value());
}

void CTimerUnit::PulseEvent(CIoRegisters& io, uint8_t oldLevel) {
    const uint8_t pactl = io.pactl.value;
    if ((pactl & 0x60) != 0x40) return;
    const uint8_t level = io.portA.PinLevel(7);
    if (level == oldLevel || oldLevel == ((pactl >> 4) & 1)) return;
    io.tflg2.value |= 0x10;
    if (++io.pacnt.value == 0) io.tflg2.value |= 0x20;
}
