// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/ChipOptions.h"
#include "program/DeviceSpec.h"

// A level set on an input pin (STRA included), an interrupt line or a pin's
// analog input before the first step that starts at or after `cycle`.
struct CLineEvent {
    enum class Target : uint8_t { Pin, Irq, Xirq, Stra, Analog, Device };
    Target target = Target::Pin;
    int port = 0;  // 0..4 for A..E, pins only
    int pin = 0;   // 0..7, pins only
    uint8_t level = 0;
    double volts = 0;  // analog inputs only
    uint64_t cycle = 0;
    std::string device;  // a device's input (--device): its name and value
    std::string value;
};

struct CMemRange {
    uint16_t from = 0;
    uint16_t to = 0;
    // A symbolic end as typed, resolved once the program is loaded; empty
    // when the end was given in hexadecimal.
    std::string fromText;
    std::string toText;
};

// --watch ADDR[:END][=r|w|rw][,VALUE], its addresses as typed (they may be
// symbols).
struct CWatchOption {
    std::string from;
    std::string to;                // empty: from alone
    int kind = 2;                  // 1 read, 2 write, 3 both
    std::optional<uint8_t> value;  // only accesses of this byte stop
};

// Everything the command line asks for.
// --set REG=VALUE: a register set after the reset and the load, before the
// first step. The value as typed (hex or a symbol), read once the program's
// symbols are known.
struct CRegisterSet {
    std::string reg;  // A, B, D, X, Y, SP, CCR or PC, in capitals
    std::string value;
};

// --break FILE:LINE, looked up in the program's line table once it is loaded.
struct CBreakLine {
    size_t index = 0;  // in CRunOptions::breakpoints
    std::string file;
    uint32_t line = 0;
};

struct CRunOptions {
    // "-" is standard input.
    std::string program;
    int boardMode = 1;
    std::string boardFile;  // --board naming a board file or a found board; "" for boardMode
    std::string chipName;   // --chip: a ChipVariants name; "" for the board's own
    bool listBoards = false;
    uint16_t startAddress = 0;
    bool startGiven = false;  // else an ELF program's entry point is the start
    std::string startSymbol;  // -s SYMBOL: looked up before the load
    // In command-line order, which numbers them; a symbol's place holds 0
    // until it is resolved once the program is loaded.
    std::vector<uint16_t> breakpoints;
    struct CBreakSymbol {
        size_t index;  // in breakpoints
        std::string text;
    };
    std::vector<CBreakSymbol> breakSymbols;
    std::vector<CBreakLine> breakLines;
    uint64_t maxCycles = 100000000;
    bool maxCyclesGiven = false;
    std::optional<uint64_t> maxSteps;
    std::vector<CLineEvent> events;  // in command-line order
    bool regs = false;
    std::vector<CMemRange> mems;
    bool json = false;
    // "-" is standard output.
    std::string vcdPath;
    std::string tracePath;
    uint64_t traceLimit = 10000000;  // lines; 0 for no limit
    bool quiet = false;
    bool force = false;
    CChipOptions chip;
    // The serial port's far end (cli/SciLink.h); "-" is standard input or
    // output.
    std::string sciIn;
    std::string sciOut;
    // --sci-in's bytes back to back at the line rate rather than paced.
    bool sciUnpaced = false;
    bool sciPty = false;
    bool terminal = false;
    // Serial texts, C escapes already read: the run stops ("expect") once
    // every expected text has been sent, in this order, and ("fail-text")
    // as soon as any failure text has.
    std::vector<std::string> expectTexts;
    std::vector<std::string> failTexts;
    std::vector<CRegisterSet> sets;  // in command-line order

    // Debugger options. Symbolic addresses of --break, --mem and --watch are
    // looked up in the symbols of --symbols when it is given, else in the
    // program's own.
    std::string symbolsPath;
    int listingFormat = 3;  // dialect index: as6811, GCC, AS11M, GNU as
    int32_t listingOffset = 0;
    std::vector<CWatchOption> watches;
    bool untilReturn = false;
    double speed = 0;  // E clock times this, paced to the host; 0 as fast as possible
    // Devices beside the board's own (--attach).
    std::vector<SDeviceSpec> devices;
};

// The outcome of reading the command line: run with `options`, or stop at once
// with `exitStatus` after printing `message` (help and version text go to
// standard output, errors to standard error).
struct CParseResult {
    enum class Action { Run, PrintHelp, PrintVersion, Error, ListBoards };
    Action action = Action::Run;
    CRunOptions options;
    std::string message;  // the error line, without the program name
};

CParseResult ParseOptions(const std::vector<std::string>& args);

// The usage text of --help.
const char* UsageText();
