// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/RunLoop.h"

CRunTotals RunWorker(CHc11Cpu& cpu, CMachineGate& gate, const std::atomic<int>& running,
                     const std::atomic<int32_t>& breakpoint, uint64_t maxCycles) {
    CPlainRun plain;
    gate.WorkerEnter();
    const CRunTotals r = RunWorkerHolding(cpu, gate, running, breakpoint, plain, maxCycles);
    gate.WorkerLeave();
    return r;
}
