// SPDX-License-Identifier: GPL-3.0-or-later
// Emulation speed: runs the benchmark loops on "Rug Warrior Expanded" from
// 0x8000 to their label `done` and reports E-clock cycles per host second.
//
//   velmora-bench [DIR [MAXCYCLES]]
// DIR holds bench1..bench4 .s19 and .lst (default: the build's); MAXCYCLES
// stops each loop early, for a quick reading. VELMORA_BENCH_ONLY=bench1,bench2
// runs only the loops it names.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "core/MachineGate.h"
#include "core/RunLoop.h"
#include "debug/Debugger.h"
#include "debug/WorkerDebug.h"

namespace {

uint64_t maxCycles = ~uint64_t(0);

// The address of `done` from the GNU listing: "<line> <offset> <bytes> ...",
// on the label's line or, when the label stands alone, the next line with an
// address. The program is one section linked at 0x8000.
std::optional<uint16_t> DoneAddress(const std::string& listing) {
    std::ifstream in(listing);
    std::string line;
    bool pending = false;
    while (std::getline(in, line)) {
        if (line.find("done:") != std::string::npos) pending = true;
        if (!pending) continue;
        std::istringstream fields(line);
        int number = 0;
        std::string offset;
        if (fields >> number >> offset && offset.size() == 4) {
            if (auto v = LoadFlow::ParseHex16(offset)) return uint16_t(0x8000 + *v);
        }
    }
    return std::nullopt;
}

struct Result {
    uint64_t cycles = 0;
    double seconds = 0;
};

// The bare loop: Step until PC reaches `done`.
Result RunBare(CHc11Cpu& cpu, uint16_t done) {
    uint64_t cycles = 0;
    const auto t0 = std::chrono::steady_clock::now();
    while (cpu.PC != done && cycles < maxCycles) {
        const uint32_t before = cpu.cycleCount;
        cpu.Step();
        cycles += uint32_t(cpu.cycleCount - before);
    }
    const auto t1 = std::chrono::steady_clock::now();
    return {cycles, std::chrono::duration<double>(t1 - t0).count()};
}

// The simulation worker's loop itself (RunWorker): holding the gate, testing
// the run flag and the breakpoint around every step.
Result RunWorkerLoop(CHc11Cpu& cpu, uint16_t done) {
    CMachineGate gate;
    const std::atomic<int> running{1};
    const std::atomic<int32_t> breakpoint{done};
    const uint32_t start = cpu.cycleCount;
    const auto t0 = std::chrono::steady_clock::now();
    RunWorker(cpu, gate, running, breakpoint, maxCycles);
    const auto t1 = std::chrono::steady_clock::now();
    return {uint64_t(cpu.cycleCount - start), std::chrono::duration<double>(t1 - t0).count()};
}

// The window's worker as its document runs it, both kinds in this one file
// as they are in the document's: the plain hooks with nothing set
// (watched 0), or the debugger's with one write watchpoint at `watched`, a
// byte the program never writes.
Result RunWindowWorker(CHc11Cpu& cpu, uint16_t done, uint16_t watched, bool traced = false) {
    CDebugger debugger(cpu);
    if (watched) debugger.AddWatchpoint(watched, watched, WatchKind::Write, std::nullopt);
    CPacer pacer;
    CTraceRing trace(traced ? CTraceRing::kDefaultCapacity : 1);
    const std::atomic<bool> tracing{traced};
    uint64_t pacedCycles = 0;
    uint32_t paceMark = cpu.cycleCount;
    const SWorkerDebugState state{debugger, pacer, trace, tracing, pacedCycles, paceMark};
    CMachineGate gate;
    const std::atomic<int> running{1};
    const std::atomic<int32_t> breakpoint{done};
    const uint32_t start = cpu.cycleCount;
    const auto t0 = std::chrono::steady_clock::now();
    gate.WorkerEnter();
    if (!state.DebugWanted()) {
        CWorkerPlain plain(state);
        RunWorkerHolding(cpu, gate, running, breakpoint, plain, maxCycles);
    } else if (traced) {
        // The trace window recording every step.
        CWorkerDebug<true, false> debug(cpu, gate, state);
        RunWorkerHolding(cpu, gate, running, breakpoint, debug, maxCycles);
    } else {
        // As the document picks it: watchpoints alone mark no address.
        CWorkerDebug<false, false> debug(cpu, gate, state);
        RunWorkerHolding(cpu, gate, running, breakpoint, debug, maxCycles);
    }
    gate.WorkerLeave();
    const auto t1 = std::chrono::steady_clock::now();
    return {uint64_t(cpu.cycleCount - start), std::chrono::duration<double>(t1 - t0).count()};
}

// Each loop runs kRounds times from a fresh load, the variants taking turns
// within each round so that a busy machine slows them alike; the best round
// is the figure of merit (the machine's other work only ever slows a round
// down), the median shows the spread.
constexpr int kRounds = 3;

bool Bench(const std::string& dir, const char* name) {
    const std::string base = dir + "/" + name;
    const auto done = DoneAddress(base + ".lst");
    if (!done) {
        std::fprintf(stderr, "%s.lst: no label done\n", base.c_str());
        return false;
    }
    // bare Step, the worker's loop, the window's worker with nothing set,
    // and with a write watchpoint in the page of the program's variables
    // (0x9000) or in a page it does not use (0x0040), and with the trace
    // window recording, measured against the window's plain run.
    constexpr const char* kVariants[] = {"bare Step",  "worker loop", "window plain",
                                         "watch 9020", "watch 0040",  "trace"};
    constexpr int kVariantCount = 6;
    constexpr uint16_t kWatched[] = {0, 0, 0, 0x9020, 0x0040, 0};
    std::vector<double> rates[kVariantCount];
    uint64_t cycles[kVariantCount] = {};
    for (int round = 0; round < kRounds; ++round) {
        for (int variant = 0; variant < kVariantCount; ++variant) {
            CHc11Board board;
            LoadFlow::InitialSetup(board);
            if (!LoadFlow::Load(board, 3, 0x8000, base + ".s19")) {
                std::fprintf(stderr, "%s.s19: does not load\n", base.c_str());
                return false;
            }
            const Result r =
                variant == 0   ? RunBare(board.cpu, *done)
                : variant == 1 ? RunWorkerLoop(board.cpu, *done)
                               : RunWindowWorker(board.cpu, *done, kWatched[variant], variant == 5);
            cycles[variant] = r.cycles;
            rates[variant].push_back(double(r.cycles) / r.seconds);
        }
    }
    double plain = 0;
    for (int variant = 0; variant < kVariantCount; ++variant) {
        std::vector<double>& v = rates[variant];
        std::sort(v.begin(), v.end());
        const double best = v.back(), median = v[v.size() / 2];
        if (variant == 2) plain = best;
        std::printf(
            "%-7s %-12s %11llu cycles  best %6.1f M cycles/s (%.0fx real time)  median %6.1f M",
            name, kVariants[variant], (unsigned long long)cycles[variant], best / 1e6, best / 2e6,
            median / 1e6);
        if (variant >= 3) std::printf("  %.1f %% of the plain run", 100 * best / plain);
        std::printf("\n");
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string dir = argc > 1 ? argv[1] : VELMORA_BENCH_DIR;
    if (argc > 2) maxCycles = std::strtoull(argv[2], nullptr, 10);
    bool ok = true;
    const char* only = std::getenv("VELMORA_BENCH_ONLY");
    for (const char* name : {"bench1", "bench2", "bench3", "bench4"})
        if (!only || std::strstr(only, name)) ok = Bench(dir, name) && ok;
    return ok ? 0 : 1;
}
