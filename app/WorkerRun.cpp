// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/WorkerRun.h"

#include "core/Hc11Cpu.h"
#include "core/MachineGate.h"
#include "debug/WorkerDebug.h"

CRunTotals RunWorkerPlain(CHc11Cpu& cpu, CMachineGate& gate, const std::atomic<int>& running,
                          const std::atomic<int32_t>& breakpoint, const SWorkerDebugState& state) {
    CWorkerPlain plain(state);
    return RunWorkerHolding(cpu, gate, running, breakpoint, plain);
}

template <bool kTrace, bool kMarks>
CRunTotals RunWorkerDebug(CHc11Cpu& cpu, CMachineGate& gate, const std::atomic<int>& running,
                          const std::atomic<int32_t>& breakpoint, const SWorkerDebugState& state,
                          bool& stopped) {
    // RunWorkerHolding's body, here, so that the debugger's hooks are locals
    // of the loop's own function (a step's record keeps its place in
    // registers).
    CWorkerDebug<kTrace, kMarks> debug(cpu, gate, state);
    CWorkerHooks<CWorkerDebug<kTrace, kMarks>> hooks(cpu, gate, running, breakpoint, UINT64_MAX,
                                                     debug);
    const CRunTotals r = RunMachine(cpu, hooks);
    stopped = debug.Stopped();
    return r;
}

template CRunTotals RunWorkerDebug<true, true>(CHc11Cpu&, CMachineGate&, const std::atomic<int>&,
                                               const std::atomic<int32_t>&,
                                               const SWorkerDebugState&, bool&);
template CRunTotals RunWorkerDebug<true, false>(CHc11Cpu&, CMachineGate&, const std::atomic<int>&,
                                                const std::atomic<int32_t>&,
                                                const SWorkerDebugState&, bool&);
template CRunTotals RunWorkerDebug<false, true>(CHc11Cpu&, CMachineGate&, const std::atomic<int>&,
                                                const std::atomic<int32_t>&,
                                                const SWorkerDebugState&, bool&);
template CRunTotals RunWorkerDebug<false, false>(CHc11Cpu&, CMachineGate&, const std::atomic<int>&,
                                                 const std::atomic<int32_t>&,
                                                 const SWorkerDebugState&, bool&);
