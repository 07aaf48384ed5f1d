// SPDX-License-Identifier: GPL-3.0-or-later
// The logic analyzer's cost to a run: E-clock cycles per second of the
// document's worker while a program writes PORTB, with the analyzer recording
// PB0-PB7 against the same run without it. Two programs:
//   tight  INCB; STAB PORTB; BRA: a write every 9 cycles, PB0 changing at
//          every write (the worst case)
//   paced  the same with a delay loop of 8 rounds between writes: a write
//          every 51 cycles
//
//   velmora-logic-bench [PAIRS [MS [KEEP]]]   (KEEP: changes kept, 100000)
//
// Measured in alternating pairs of runs of MS milliseconds so that a busy
// machine slows both sides alike; prints the medians of the rates and of the
// pairs' ratios. Then the recording alone, without the worker and the window:
// the bare Step loop over 20 M cycles with and without the recorder, best of
// PAIRS rounds each.
#include <QApplication>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "app/VelmoraDoc.h"
#include "bench/BenchClock.h"
#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "ui/pins/LogicAnalyzerDialog.h"

namespace {

// C000: INCB; STAB PORTB; BRA C000, or INCB; STAB PORTB; LDAA #8;
// C006: DECA; BNE C006; BRA C000. PC at C000.
void LoadLoop(CHc11Cpu& cpu, bool paced) {
    const std::vector<uint8_t> tight = {0x5C, 0xF7, 0x10, 0x04, 0x20, 0xFA};
    const std::vector<uint8_t> slow = {0x5C, 0xF7, 0x10, 0x04, 0x86, 0x08,
                                       0x4A, 0x26, 0xFD, 0x20, 0xF5};
    const std::vector<uint8_t>& loop = paced ? slow : tight;
    for (size_t i = 0; i < loop.size(); ++i)
        cpu.memory.Write(uint16_t(0xC000 + i), loop[i]);
    cpu.PC = 0xC000;
}

class Bench {
public:
    // The bench holds the processor for its set-up, made while no run is on.
    Bench() : cpu(CMachineGate::Access(doc.gate).Cpu()), analyzer(doc.gate) {
        LoadFlow::InitialSetup(CMachineGate::Access(doc.gate).Board());
        analyzer.SetSignals(0xFF00);  // PB0-PB7
    }

    void Keep(int changes) { analyzer.SetCapacity(changes); }

    // Cycles per second with the analyzer recording or not.
    double Run(bool paced, bool recording, int ms) {
        LoadLoop(cpu, paced);
        analyzer.Show(recording);
        doc.StartRun();
        Spin(30);
        const auto [c0, t0] = Take();
        Spin(ms);
        const auto [c1, t1] = Take();
        doc.running = 0;
        doc.WaitUntilIdle(5000);
        Spin(10);
        if (recording) kept = analyzer.Capture().Size();
        return double(uint32_t(c1 - c0)) / (t1 - t0);
    }
    size_t kept = 0;

private:
    std::pair<uint32_t, double> Take() {
        CMachineGate::Access access(doc.gate);
        return {cpu.cycleCount, Seconds()};
    }

    CVelmoraDoc doc;
    CHc11Cpu& cpu;
    CLogicAnalyzerDialog analyzer;
};

// Cycles per second of the bare Step loop on the tight or paced program, with
// the recorder following PB0-PB7 or not.
double StepRate(bool paced, bool recording) {
    CHc11Board board;
    LoadFlow::InitialSetup(board);
    CHc11Cpu& cpu = board.cpu;
    LoadLoop(cpu, paced);
    CLogicRecorder recorder(cpu);
    recorder.Follow(recording ? 0xFF00 : 0);
    const uint32_t start = cpu.cycleCount;
    const double t0 = Seconds();
    while (cpu.cycleCount - start < 20000000u) {
        cpu.Step();
        if ((cpu.cycleCount & 0xFFFF) < 8) recorder.Now();  // as the window's frames do
    }
    return double(cpu.cycleCount - start) / (Seconds() - t0);
}

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int ms = argc > 2 ? std::max(50, std::atoi(argv[2])) : 300;
    Bench bench;
    if (argc > 3) bench.Keep(std::max(1000, std::atoi(argv[3])));
    for (bool paced : {false, true}) {
        std::vector<double> bare, with, ratio;
        for (int i = 0; i < pairs; ++i) {
            const double a = bench.Run(paced, false, ms), b = bench.Run(paced, true, ms);
            bare.push_back(a);
            with.push_back(b);
            ratio.push_back(b / a);
        }
        std::printf(
            "%s: logic analyzer on PB0-PB7 %7.2f M cycles/s against %7.2f M: %5.1f%% "
            "(%zu changes kept)\n",
            paced ? "paced" : "tight", Median(with) / 1e6, Median(bare) / 1e6, Median(ratio) * 100,
            bench.kept);
    }
    for (bool paced : {false, true}) {
        double bare = 0, with = 0;
        for (int i = 0; i < pairs; ++i) {
            bare = std::max(bare, StepRate(paced, false));
            with = std::max(with, StepRate(paced, true));
        }
        std::printf("%s, recording alone: %7.2f M cycles/s against %7.2f M: %5.1f%%\n",
                    paced ? "paced" : "tight", with / 1e6, bare / 1e6, with / bare * 100);
    }
    return 0;
}
