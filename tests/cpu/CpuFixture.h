#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/Hc11Board.h"

// A processor on the "Rug Warrior Expanded" board (RAM 0x8000-0xFFFF) after
// reset, with code at 0x8000 and every interrupt vector pointing at its own
// stub address, so a test can see which vector was taken.
struct CpuMachine {
    static constexpr uint16_t kCode = 0x8000;
    static uint16_t VectorTarget(uint16_t offset) { return uint16_t(0xE000 + offset * 0x10); }

    CHc11Board board;
    CHc11Cpu& cpu = board.cpu;

    CpuMachine() {
        board.SetBoardMode(3);
        board.SetStartAddress(kCode);
        for (uint16_t offset = 0; offset < 0x3E; offset += 2) {
            const uint16_t target = VectorTarget(offset);
            Poke(uint16_t(0xFFC0 + offset), {uint8_t(target >> 8), uint8_t(target)});
        }
        cpu.Reset();
    }
    void Poke(uint16_t at, std::initializer_list<uint8_t> bytes) {
        for (uint8_t b : bytes)
            cpu.memory.Write(at++, b);
    }
    void Poke(uint16_t at, const std::vector<uint8_t>& bytes) {
        for (uint8_t b : bytes)
            cpu.memory.Write(at++, b);
    }
    uint8_t Peek(uint16_t at) { return cpu.memory.Read(at); }
    uint16_t Peek16(uint16_t at) {
        return uint16_t(cpu.memory.Read(at) << 8 | cpu.memory.Read(uint16_t(at + 1)));
    }
    // Steps once and returns the cycles the step took.
    uint32_t StepCycles() {
        const uint32_t before = cpu.cycleCount;
        cpu.Step();
        return cpu.cycleCount - before;
    }
    // Puts code at 0x8000, PC on it, and steps once.
    uint32_t Run(const std::vector<uint8_t>& code) {
        Poke(kCode, code);
        cpu.PC = kCode;
        return StepCycles();
    }
};
