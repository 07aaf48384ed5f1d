// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/Options.h"
#include "cli/RunLoop.h"
#include "program/LoadProblem.h"

class CHc11Cpu;

// What the report tells of the machine, taken where the run stopped: the
// serial port may still send its last characters after that, while the
// processor stays where it stopped.
struct CStopState {
    uint16_t pc = 0, d = 0, x = 0, y = 0, sp = 0;
    uint8_t a = 0, b = 0, ccr = 0;
    uint32_t resets = 0;
    std::vector<std::string> mems;  // the bytes of each --mem range
    std::string board, chip;        // the board's name and its chip variant
};
// Memory is read as a window reads it, changing nothing.
CStopState TakeStopState(CHc11Cpu& cpu, const std::vector<CMemRange>& mems);

// The final state as text: registers and counters.
std::string RegistersText(const CStopState& state, const CRunResult& run);
// The bytes of FROM..TO as a hex dump, 16 bytes a line with the printable
// characters.
std::string HexDumpText(const CMemRange& range, const std::string& bytes);

// The final state as one JSON object on one line; `sciOut` is what the serial
// port transmitted, `expectPending` how many --expect-sci texts were not
// sent, `failSent` the --fail-sci text that was (empty: none), `devices` the
// devices' object (cli/DeviceReport.h), left out when empty.
std::string JsonReport(const CStopState& state, const CRunResult& run,
                       const std::vector<CMemRange>& mems, const std::string& sciOut,
                       size_t expectPending, const std::string& failSent,
                       const std::string& devices = {});
// The JSON object of a program that did not load: "stop": "load-error",
// its detail and every problem with its line (0 when it has none).
std::string JsonLoadError(const std::string& detail, const std::vector<S19Problem>& problems);
// The JSON object of any other error that ends the run before it starts:
// "stop": "error" and the message.
std::string JsonError(const std::string& message);

// `bytes` as the contents of a JSON string: quotes, backslashes and control
// characters escaped, bytes above 0x7F as \u00XX (each byte one character).
std::string JsonEscaped(const std::string& bytes);
// A text as the contents of a JSON string: valid UTF-8 kept as it is, every
// byte that is not part of a valid UTF-8 sequence as \u00XX, quotes,
// backslashes and control characters escaped. The result is valid UTF-8.
std::string JsonText(const std::string& text);
