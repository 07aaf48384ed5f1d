#pragma once

class CHc11Cpu;

// The interrupt source checks. Each tests its condition and, when it holds,
// loads its vector and returns true. None clears a flag; the IRQ checks clear
// the edge latch when OPTION.IRQE is set.
namespace InterruptSource {
bool Irq(CHc11Cpu& cpu);
bool IrqParallel(CHc11Cpu& cpu);
bool RealTime(CHc11Cpu& cpu);
bool InputCapture1(CHc11Cpu& cpu);
bool InputCapture2(CHc11Cpu& cpu);
bool InputCapture3(CHc11Cpu& cpu);
bool OutputCompare1(CHc11Cpu& cpu);
bool OutputCompare2(CHc11Cpu& cpu);
bool OutputCompare3(CHc11Cpu& cpu);
bool OutputCompare4(CHc11Cpu& cpu);
bool OutputCompare5(CHc11Cpu& cpu);
bool TimerOverflow(CHc11Cpu& cpu);
bool PulseOverflow(CHc11Cpu& cpu);
bool PulseEdge(CHc11Cpu& cpu);
bool Never(CHc11Cpu& cpu);  // SPI and SCI are not modelled
}  // namespace InterruptSource
