// SPDX-License-Identifier: GPL-3.0-or-later
// The processor running random bytes, with the IRQ and XIRQ lines and the
// port A input pins changing at random steps, in lock-step with a twin whose
// timer is stepped inside every bus cycle: both must agree on every register,
// every timer register and every pin change, at every step.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <tuple>
#include <vector>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"

namespace {

constexpr size_t kLongestProgram = 1024;
constexpr int kSteps = 1000;
constexpr uint32_t kCycles = 8000;

struct PinLog : CPinObserver {
    CHc11Cpu* cpu = nullptr;
    int pin = 0;
    std::vector<std::tuple<int, int, uint32_t>>* log = nullptr;
    void PinChanged(uint8_t level) override { log->emplace_back(pin, level, cpu->cycleCount); }
};

struct Twin {
    CHc11Board board;
    CHc11Cpu& cpu = board.cpu;
    std::vector<std::tuple<int, int, uint32_t>> log;
    PinLog observers[8];

    Twin(bool everyCycle, int boardMode, uint16_t base, const uint8_t* image, size_t size) {
        LoadFlow::InitialSetup(board);
        board.SetBoardMode(boardMode);
        board.SetStartAddress(base);
        cpu.Reset();
        cpu.timerEveryCycle = everyCycle;
        for (size_t i = 0; i < size; ++i)
            cpu.memory.Write(uint16_t(base + i), image[i]);
        // The vectors point into the image as well, so interrupts land in it.
        for (uint16_t v = 0xFFD6; v < 0xFFFE; v += 2) {
            cpu.memory.Write(v, uint8_t(base >> 8));
            cpu.memory.Write(uint16_t(v + 1), uint8_t(v));
        }
        for (int n = 0; n < 8; ++n) {
            observers[n].cpu = &cpu;
            observers[n].pin = n;
            observers[n].log = &log;
            cpu.io.portA.SetPinObserver(n, &observers[n]);
        }
    }
    ~Twin() {
        for (int n = 0; n < 8; ++n)
            cpu.io.portA.ClearPinObserver(n);
    }
};

void Compare(Twin& a, Twin& b, bool registerBlock) {
    CHc11Cpu &x = a.cpu, &y = b.cpu;
    if (x.PC != y.PC || x.cycleCount != y.cycleCount || x.A != y.A || x.B != y.B ||
        x.CCR != y.CCR || x.X != y.X || x.Y != y.Y || x.SP != y.SP || x.stopped != y.stopped)
        std::abort();
    if (!registerBlock) return;
    for (uint16_t r = 0x1000; r < 0x1040; ++r)
        if (x.memory.Read(r) != y.memory.Read(r)) std::abort();
    if (a.log != b.log) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2) return 0;
    // Byte 0: the board; byte 1: how often the lines change; the rest is the
    // program, placed at the start of the board's RAM.
    const int boardMode = 1 + data[0] % 3;
    const uint16_t base = boardMode == 1 ? 0xC000 : 0x8000;
    const unsigned changeEvery = 4 + data[1] % 61;
    const size_t length = std::min(size - 2, kLongestProgram);
    Twin lazy(false, boardMode, base, data + 2, length);
    Twin eager(true, boardMode, base, data + 2, length);
    // The line changes come from the input too: a simple generator seeded by
    // its bytes, so that every input replays the same way.
    uint32_t seed = 2166136261u;
    for (size_t i = 0; i < size; ++i)
        seed = (seed ^ data[i]) * 16777619u;
    uint32_t cycles = 0;
    for (int step = 0; step < kSteps && cycles < kCycles; ++step) {
        seed = seed * 1664525u + 1013904223u;
        if ((seed >> 8) % changeEvery == 0) {
            const unsigned what = (seed >> 20) % 6, level = (seed >> 28) & 1;
            for (Twin* t : {&lazy, &eager}) {
                switch (what) {
                    case 0:
                        t->cpu.SetIrqLine(level);
                        break;
                    case 1:
                        t->cpu.SetXirqLine(level);
                        break;
                    case 2:
                    case 3:
                    case 4:
                        t->cpu.io.portA.SetPin(int(what - 2), uint8_t(level));
                        break;
                    default:
                        t->cpu.io.portA.SetPin(7, uint8_t(level));
                        break;
                }
            }
        }
        const uint32_t before = lazy.cpu.cycleCount;
        lazy.cpu.Step();
        eager.cpu.Step();
        // A chip reset starts the count again: count the cycles after it.
        cycles +=
            lazy.cpu.cycleCount >= before ? lazy.cpu.cycleCount - before : lazy.cpu.cycleCount;
        Compare(lazy, eager, step % 64 == 63);
    }
    Compare(lazy, eager, true);
    return 0;
}
