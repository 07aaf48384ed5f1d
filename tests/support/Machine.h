// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"

// The machine of the core, processor and peripheral tests, in one of two
// setups:
// - NewDocument: as a new document has it: "Brief Case", expanded mode,
//   register block at 0x1000, start address 0.
// - VectorStubs: "Rug Warrior Expanded" (RAM 0x8000-0xFFFF) after reset,
//   with code at kCode and every interrupt vector pointing at its own stub
//   address, so a test can see which vector was taken.
struct Machine {
    enum class Setup { NewDocument, VectorStubs };
    static constexpr uint16_t kCode = 0x8000;
    static constexpr uint16_t kRegisters = 0x1000;
    static uint16_t VectorTarget(uint16_t offset) { return uint16_t(0xE000 + offset * 0x10); }

    CHc11Board board;
    CHc11Cpu& cpu = board.cpu;
    CIoRegisters& io = cpu.io;

    explicit Machine(Setup setup = Setup::NewDocument) {
        if (setup == Setup::NewDocument) {
            LoadFlow::InitialSetup(board);
            return;
        }
        board.SetBoardMode(3);
        board.SetStartAddress(kCode);
        for (uint16_t offset = 0; offset < 0x3E; offset += 2) {
            const uint16_t target = VectorTarget(offset);
            Poke(uint16_t(0xFFC0 + offset), {uint8_t(target >> 8), uint8_t(target)});
        }
        cpu.Reset();
    }

    // Memory through the bus.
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

    // The register at `offset` of the block at 0x1000, through the bus.
    void Put(unsigned offset, uint8_t value) {
        cpu.memory.Write(uint16_t(kRegisters + offset), value);
    }
    uint8_t Get(unsigned offset) { return cpu.memory.Read(uint16_t(kRegisters + offset)); }
    // The same as a window sees it (CMemoryMap::View).
    uint8_t View(unsigned offset) const { return cpu.memory.View(uint16_t(kRegisters + offset)); }

    // Steps once and returns the cycles the step took.
    uint32_t StepCycles() {
        const uint32_t before = cpu.cycleCount;
        cpu.Step();
        return cpu.cycleCount - before;
    }
    // Puts code at kCode, PC on it, and steps once.
    uint32_t Run(const std::vector<uint8_t>& code) {
        Poke(kCode, code);
        cpu.PC = kCode;
        return StepCycles();
    }
};
