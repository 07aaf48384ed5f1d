// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "debug/Condition.h"

// An execution breakpoint: the run stops when an instruction ends with PC at
// `address`, the condition (if any) holds and the hit count is reached.
struct SBreakpoint {
    int id = 0;
    uint16_t address = 0;
    bool enabled = true;
    std::string conditionText;  // as typed, empty for none
    std::optional<SCondition> condition;
    // The run stops from this hit on; 0 and 1 both stop at every hit.
    uint32_t hitTarget = 0;
    // Arrivals at the address with the condition holding.
    uint32_t hits = 0;
};

// A watchpoint: the run stops after an instruction that read or wrote a byte
// in from..to, optionally only when the byte read or written is `value`.
enum class WatchKind : uint8_t { Read = 1, Write = 2, ReadWrite = 3 };

struct SWatchpoint {
    int id = 0;
    uint16_t from = 0;
    uint16_t to = 0;
    WatchKind kind = WatchKind::Write;
    std::optional<uint8_t> value;
    bool enabled = true;
    uint32_t hits = 0;
};

// Why the debugger stopped a run.
struct SStopDetail {
    enum class Kind : uint8_t { None, Breakpoint, Watchpoint, Goal };
    Kind kind = Kind::None;
    int id = 0;  // of the breakpoint or watchpoint
    // "Breakpoint 1 at C012", "Watchpoint 2: write of 0x7F to 0x0040 at C01A",
    // "Step Over", ...
    std::string text;
};
