// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>

#include "core/RunLoop.h"

class CHc11Cpu;
class CMachineGate;
struct SWorkerDebugState;

// The simulation worker's runs of the one run loop (core/RunLoop.h), with the
// plain hooks or the debugger's (debug/WorkerDebug.h), on the worker thread
// while it holds the gate. They live in a file of their own, free of the
// window's code, so that the compiler inlines the step into each of them as
// it does for velmora-run: in the document's file it did not.
CRunTotals RunWorkerPlain(CHc11Cpu& cpu, CMachineGate& gate, const std::atomic<int>& running,
                          const std::atomic<int32_t>& breakpoint, const SWorkerDebugState& state);
// `stopped`: whether the debugger ended the run (its LastStop says why).
template <bool kTrace, bool kMarks>
CRunTotals RunWorkerDebug(CHc11Cpu& cpu, CMachineGate& gate, const std::atomic<int>& running,
                          const std::atomic<int32_t>& breakpoint, const SWorkerDebugState& state,
                          bool& stopped);
