#pragma once

#include <cstdint>
#include <initializer_list>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"

// A machine as a new document has it, with helpers to poke code.
struct Machine {
    CHc11Board board;
    CHc11Cpu& cpu = board.cpu;
    Machine() { LoadFlow::InitialSetup(board); }
    void Poke(uint16_t at, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes)
            cpu.memory.Write(at++, b);
    }
    uint16_t Peek16(uint16_t at) {
        return uint16_t(cpu.memory.Read(at) << 8 | cpu.memory.Read(uint16_t(at + 1)));
    }
    // Steps once and returns the cycles it took.
    uint32_t StepCycles() {
        const uint32_t before = cpu.cycleCount;
        cpu.Step();
        return cpu.cycleCount - before;
    }
};
