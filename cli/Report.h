#pragma once

#include <string>
#include <vector>

#include "cli/Options.h"
#include "cli/RunLoop.h"

class CHc11Cpu;

// The final state as text: registers and counters.
std::string RegistersText(const CHc11Cpu& cpu, const CRunResult& run);
// FROM..TO as a hex dump, 16 bytes a line with the printable characters.
std::string HexDumpText(CHc11Cpu& cpu, const CMemRange& range);
// The final state as one JSON object on one line; `sciOut` is what the serial
// port transmitted, `board` and `chip` the board's name and chip variant,
// `devices` the devices' object (cli/DeviceReport.h), left out when empty.
std::string JsonReport(CHc11Cpu& cpu, const CRunResult& run, const std::vector<CMemRange>& mems,
                       const std::string& sciOut = {}, const std::string& board = {},
                       const std::string& chip = {}, const std::string& devices = {});
// `bytes` as the contents of a JSON string: quotes, backslashes and control
// characters escaped, bytes above 0x7F as \u00XX.
std::string JsonEscaped(const std::string& bytes);
