#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "cli/ChipOptions.h"
#include "devices/DeviceSpec.h"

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
struct CRunOptions {
    std::string program;
    int boardMode = 1;
    std::string boardFile;  // --board naming a board file or a found board; "" for boardMode
    std::string chipName;   // --chip: a ChipVariants name; "" for the board's own
    bool listBoards = false;
    uint16_t startAddress = 0;
    bool startGiven = false;  // else an ELF program's entry point is the start
    // In command-line order, which numbers them; a symbol's place holds 0
    // until it is resolved once the program is loaded.
    std::vector<uint16_t> breakpoints;
    struct CBreakSymbol {
        size_t index;  // in breakpoints
        std::string text;
    };
    std::vector<CBreakSymbol> breakSymbols;
    uint64_t maxCycles = 100000000;
    bool maxCyclesGiven = false;
    std::optional<uint64_t> maxSteps;
    std::vector<CLineEvent> events;  // in command-line order
    bool regs = false;
    std::vector<CMemRange> mems;
    bool json = false;
    std::string vcdPath;
    std::string tracePath;
    bool quiet = false;
    bool force = false;
    CChipOptions chip;
    // The serial port's far end (cli/SciLink.h); "-" is standard input or
    // output.
    std::string sciIn;
    std::string sciOut;
    bool sciPty = false;
    bool terminal = false;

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
