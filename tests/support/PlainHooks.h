// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "core/Hc11Cpu.h"

// Hooks of the core's run loop (core/RunLoop.h) that add nothing: no stop,
// no breakpoint, one window that never ends, no other thread. A test's hooks
// derive from them and hide what they need otherwise.
struct PlainHooks {
    static bool StopWanted() { return false; }
    static void BeforeStep(uint64_t) {}
    static bool IsBreakpoint(uint16_t) { return false; }
    static uint32_t Window() { return UINT32_MAX; }
    static bool Service(uint32_t) { return true; }
    static bool AfterStep() { return false; }
    static bool StoppedForGood(const CHc11Cpu&) { return false; }
    static bool ChipReset() { return true; }
};
