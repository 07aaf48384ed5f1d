// SPDX-License-Identifier: GPL-3.0-or-later
// The cost of the pin windows to a run: E-clock cycles per second of the
// document's worker while a program writes PORTB in a tight loop
// (INCB; STAB PORTB; BRA: 9 cycles a write), with no window attached and
// with all five port windows, the pin scope and the four-character display
// attached.
//
//   velmora-pins-bench [PAIRS [MS [SET-UP]]]   (SET-UP 1-3: only that one)
//
// Set-ups, each measured against "no windows" in alternating pairs of runs
// of MS milliseconds so that a busy machine slows both sides alike:
//   all, worst case  PIOC cleared, so that every write also latches a
//                    character; the scope on PB0, which changes at every write
//   all, PIOC reset  the display sees STRB driven high and ignores it; the
//                    scope on PB0
//   all, scope PA6   PIOC cleared as in the worst case, the scope on a pin the
//                    loop does not drive
// Each line gives the medians of the rates (host time and per CPU second of
// the worker: the process's CPU time less the user-interface thread's) and the
// median of the pairs' ratios.
#include <QApplication>
#include <QEventLoop>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <vector>

#include "app/VelmoraDoc.h"
#include "bench/BenchClock.h"
#include "core/LoadFlow.h"
#include "ui/pins/CharDisplayDialog.h"
#include "ui/pins/PinScopeDialog.h"
#include "ui/pins/PortDialog.h"

namespace {

struct Rate {
    double wall = 0;    // cycles per second of host time
    double perCpu = 0;  // cycles per CPU second of the worker
};

struct Sample {
    uint32_t cycles;
    double wall, process, gui;
};

class Bench {
public:
    // The bench holds the processor for its set-up, made while no run is on.
    Bench() : cpu(CMachineGate::Access(doc.gate).Cpu()), scope(doc.gate), display(doc.gate) {
        LoadFlow::InitialSetup(CMachineGate::Access(doc.gate).Board());
        static const char* const kTitles[5] = {"Port A", "Port B", "Port C", "Port D", "Port E"};
        for (int i = 0; i < 5; ++i)
            ports[i] = std::make_unique<CPortDialog>(i, kTitles[i], doc.gate);
    }

    // 0 no windows, 1 worst case, 2 PIOC reset, 3 scope on PA6.
    Rate Run(int setUp, int ms) {
        // 0xC000: CLR PIOC or NOP NOP NOP; loop: INCB; STAB PORTB; BRA loop.
        const uint8_t clearPioc[] = {0x7F, 0x10, 0x02};
        const uint8_t keepPioc[] = {0x01, 0x01, 0x01};
        const uint8_t loop[] = {0x5C, 0xF7, 0x10, 0x04, 0x20, 0xFA};
        cpu.memory.Write(0x1002, 0x03);
        for (int i = 0; i < 3; ++i)
            cpu.memory.Write(uint16_t(0xC000 + i), setUp == 2 ? keepPioc[i] : clearPioc[i]);
        for (int i = 0; i < 6; ++i)
            cpu.memory.Write(uint16_t(0xC003 + i), loop[i]);
        cpu.PC = 0xC000;

        const bool windows = setUp != 0;
        for (auto& p : ports)
            p->Show(windows);
        display.Show(windows);
        scope.Show(windows);
        if (windows) {
            scope.Attach(setUp == 3 ? 0 : 1, setUp == 3 ? 6 : 0);
        } else {
            scope.Detach();
        }

        doc.StartRun();
        Spin(30);
        const Sample a = Take();
        Spin(ms);
        const Sample b = Take();
        doc.running = 0;
        doc.WaitUntilIdle(5000);
        Spin(10);
        const double cycles = double(uint32_t(b.cycles - a.cycles));
        const double worker = (b.process - a.process) - (b.gui - a.gui);
        return {cycles / (b.wall - a.wall), cycles / worker};
    }

    uint64_t Dropped() const { return scope.DroppedSteps(); }

private:
    Sample Take() {
        CMachineGate::Access access(doc.gate);
        return {cpu.cycleCount, Seconds(CLOCK_MONOTONIC), Seconds(CLOCK_PROCESS_CPUTIME_ID),
                Seconds(CLOCK_THREAD_CPUTIME_ID)};
    }

    CVelmoraDoc doc;
    CHc11Cpu& cpu;
    std::unique_ptr<CPortDialog> ports[5];
    CPinScopeDialog scope;
    CCharDisplayDialog display;
};

}  // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int pairs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
    const int ms = argc > 2 ? std::max(50, std::atoi(argv[2])) : 300;
    const int only = argc > 3 ? std::atoi(argv[3]) : 0;

    Bench bench;
    static const char* const kNames[4] = {"no windows", "all, worst case", "all, PIOC reset",
                                          "all, scope PA6"};
    for (int setUp = 1; setUp <= 3; ++setUp) {
        if (only != 0 && setUp != only) continue;
        std::vector<double> bare, bareCpu, with, withCpu, ratio, ratioCpu;
        for (int i = 0; i < pairs; ++i) {
            const Rate a = bench.Run(0, ms);
            const Rate b = bench.Run(setUp, ms);
            bare.push_back(a.wall);
            bareCpu.push_back(a.perCpu);
            with.push_back(b.wall);
            withCpu.push_back(b.perCpu);
            ratio.push_back(b.wall / a.wall);
            ratioCpu.push_back(b.perCpu / a.perCpu);
        }
        std::printf(
            "%-16s %7.2f M cycles/s against %7.2f M: %5.1f%%   per worker CPU s: %7.2f M "
            "against %7.2f M: %5.1f%%\n",
            kNames[setUp], Median(with) / 1e6, Median(bare) / 1e6, Median(ratio) * 100,
            Median(withCpu) / 1e6, Median(bareCpu) / 1e6, Median(ratioCpu) * 100);
    }
    std::printf("scope drawing steps dropped: %llu\n", (unsigned long long)bench.Dropped());
    return 0;
}
