#pragma once

#include <cstdint>

class CHc11Cpu;
class CIoRegisters;

// The timer system, stepped once per E-clock bus cycle: the prescaled
// free-running counter, the real-time interrupt, gated pulse accumulation and
// the five output compares.
class CTimerUnit {
public:
    explicit CTimerUnit(CHc11Cpu& cpu_);
    // One E-clock cycle. Defined in TimerUnitStep.h, which the bus-cycle tick
    // includes so that it inlines.
    inline void Step();

    // A CPU write of the byte to CFORC: the pin actions of a match, no flags.
    static void ForcedCompare(CIoRegisters& io, uint8_t force);
    // Input capture on PA0..PA2 before the pin takes its new level.
    static void InputCapture(CIoRegisters& io, int pin, uint8_t oldLevel, uint8_t newLevel);
    // Pulse accumulator event counting after PA7 was driven from outside.
    static void PulseEvent(CIoRegisters& io, uint8_t oldLevel);

    uint16_t prescaleCount = 0;
    uint16_t rtiCount = 0;

private:
    // The rare parts of Step, out of line so that the common cycle stays a
    // handful of instructions: the real-time interrupt and gated accumulation
    // (every 64 cycles), and the actions of the compares that matched `t`.
    void Every64Cycles(uint16_t count);
    void CompareMatched(uint16_t t);

    CHc11Cpu& cpu;
};
