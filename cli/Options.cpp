#include "cli/Options.h"

#include <cctype>
#include <cstring>
#include <string>

#include "program/HexField.h"
#include "cli/SymbolArgs.h"
#include "cli/DeviceArgs.h"
#include "core/LoadFlow.h"
#include "periph/ChipVariants.h"

namespace {

constexpr const char* kBoardOptionNames[3] = {"brief-case", "rug-warrior-bootstrap",
                                              "rug-warrior-expanded"};

// Decimal digits only, within 64 bits.
std::optional<uint64_t> Decimal(const std::string& text) {
    if (text.empty() || text.size() > 20) return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9') return std::nullopt;
        const uint64_t d = uint64_t(c - '0');
        if (value > (UINT64_MAX - d) / 10) return std::nullopt;
        value = value * 10 + d;
    }
    return value;
}

// "L@C": a level 0 or 1 and a cycle count.
bool LevelAtCycle(const std::string& text, uint8_t& level, uint64_t& cycle) {
    if (text.size() < 3 || (text[0] != '0' && text[0] != '1') || text[1] != '@') return false;
    const auto c = Decimal(text.substr(2));
    if (!c) return false;
    level = uint8_t(text[0] - '0');
    cycle = *c;
    return true;
}

// "PA0".."PE7".
bool PinName(const std::string& text, int& port, int& pin) {
    if (text.size() != 3 || text[0] != 'P' || text[1] < 'A' || text[1] > 'E' || text[2] < '0' ||
        text[2] > '7')
        return false;
    port = text[1] - 'A';
    pin = text[2] - '0';
    return true;
}

struct Parser {
    const std::vector<std::string>& args;
    CParseResult result;
    size_t next = 0;

    bool Fail(std::string message) {
        result.action = CParseResult::Action::Error;
        result.message = std::move(message);
        return false;
    }
    bool Bad(const std::string& option, const std::string& value, const char* expected) {
        return Fail(option + ": '" + value + "' is not " + expected);
    }

    // The value of an option: after '=' in the same argument, or the next one.
    bool Value(const std::string& option, const std::optional<std::string>& inline_,
               std::string& value) {
        if (inline_) {
            value = *inline_;
            return true;
        }
        if (next >= args.size()) return Fail(option + ": needs a value");
        value = args[next++];
        return true;
    }

    bool Option(const std::string& option, const std::optional<std::string>& inline_);
    // --symbols, --listing-format, --watch, --until-return, --speed: true
    // when it was one of them and was read.
    bool DebugOption(const std::string& option, const std::optional<std::string>& inline_);
    bool Parse();
};

bool Parser::Option(const std::string& option, const std::optional<std::string>& inline_) {
    CRunOptions& o = result.options;
    // Options without a value.
    struct Flag {
        const char* name;
        bool CRunOptions::*field;
    };
    static constexpr Flag kFlags[] = {
        {"--regs", &CRunOptions::regs},         {"--json", &CRunOptions::json},
        {"--quiet", &CRunOptions::quiet},       {"-q", &CRunOptions::quiet},
        {"--force", &CRunOptions::force},       {"--sci-pty", &CRunOptions::sciPty},
        {"--terminal", &CRunOptions::terminal}, {"--list-boards", &CRunOptions::listBoards}};
    for (const Flag& f : kFlags) {
        if (option != f.name) continue;
        if (inline_) return Fail(option + ": takes no value");
        o.*f.field = true;
        return true;
    }
    if (option == "-h" || option == "--help") {
        result.action = CParseResult::Action::PrintHelp;
        return false;
    }
    if (option == "--version") {
        result.action = CParseResult::Action::PrintVersion;
        return false;
    }

    std::string v;
    if (option == "-b" || option == "--board") {
        if (!Value(option, inline_, v)) return false;
        o.boardFile.clear();
        for (int i = 0; i < 3; ++i)
            if (v == kBoardOptionNames[i]) {
                o.boardMode = i + 1;
                return true;
            }
        // Another board's name or a board file: looked up when the run starts.
        if (v.empty()) return Fail(option + ": needs a board name or a board file");
        o.boardFile = v;
        return true;
    }
    if (option == "--chip") {
        if (!Value(option, inline_, v)) return false;
        const SChipVariant* chip = ChipVariants::Find(v);
        if (!chip || chip->classic)
            return Fail(option + ": unknown chip '" + v + "' (" + ChipVariants::NameList() + ")");
        o.chipName = chip->name;
        return true;
    }
    if (option == "-s" || option == "--start") {
        if (!Value(option, inline_, v)) return false;
        // The mode dialog's edit holds at most four characters.
        if (v.size() > 4) return Bad(option, v, "a start address of at most 4 hex digits");
        o.startAddress = LoadFlow::StartAddressFromText(v);
        o.startGiven = true;
        return true;
    }
    if (option == "--break") {
        if (!Value(option, inline_, v)) return false;
        if (const auto a = HexField::ReadStrictAddress(v)) {
            o.breakpoints.push_back(*a);
            return true;
        }
        if (SymbolArgs::IsSymbolText(v)) {
            o.breakSymbols.push_back({o.breakpoints.size(), v});
            o.breakpoints.push_back(0);
            return true;
        }
        return Bad(option, v, "an address of 1 to 4 hex digits or a symbol");
    }
    if (DebugOption(option, inline_)) return true;
    if (result.action == CParseResult::Action::Error) return false;
    if (option == "--max-cycles" || option == "--max-steps") {
        if (!Value(option, inline_, v)) return false;
        const auto n = Decimal(v);
        if (!n) return Bad(option, v, "a decimal count");
        if (option == "--max-cycles") {
            o.maxCycles = *n;
            o.maxCyclesGiven = true;
        } else
            o.maxSteps = *n;
        return true;
    }
    if (option == "--pin") {
        if (!Value(option, inline_, v)) return false;
        CLineEvent e;
        const size_t eq = v.find('=');
        if (eq != std::string::npos && v.substr(0, eq) == "STRA")
            e.target = CLineEvent::Target::Stra;
        if (eq == std::string::npos ||
            (e.target != CLineEvent::Target::Stra && !PinName(v.substr(0, eq), e.port, e.pin)) ||
            !LevelAtCycle(v.substr(eq + 1), e.level, e.cycle))
            return Bad(option, v, "NAME=L@C (NAME PA0..PE7 or STRA, L 0 or 1, C a decimal cycle)");
        o.events.push_back(e);
        return true;
    }
    if (option == "--device") {
        if (!Value(option, inline_, v)) return false;
        CLineEvent e;
        if (!DeviceArgs::ParseEvent(v, e)) return Bad(option, v, "NAME=VALUE@C (C a decimal cycle)");
        o.events.push_back(e);
        return true;
    }
    if (option == "--attach") {
        if (!Value(option, inline_, v)) return false;
        SDeviceSpec spec;
        std::string error;
        if (!DeviceArgs::ParseSpec(v, spec, error)) return Fail(option + ": " + error);
        o.devices.push_back(spec);
        return true;
    }
    if (option == "--irq" || option == "--xirq") {
        if (!Value(option, inline_, v)) return false;
        CLineEvent e;
        e.target = option == "--irq" ? CLineEvent::Target::Irq : CLineEvent::Target::Xirq;
        if (!LevelAtCycle(v, e.level, e.cycle))
            return Bad(option, v, "L@C (L 0 or 1, C a decimal cycle)");
        o.events.push_back(e);
        return true;
    }
    if (option == "--mem") {
        if (!Value(option, inline_, v)) return false;
        const size_t colon = v.find(':');
        std::optional<uint16_t> from, to;
        CMemRange range;
        if (colon != std::string::npos) {
            const std::string f = v.substr(0, colon), t = v.substr(colon + 1);
            from = HexField::ReadStrictAddress(f);
            to = HexField::ReadStrictAddress(t);
            // A symbolic end is looked up once the program is loaded.
            if (!from && SymbolArgs::IsSymbolText(f)) {
                range.fromText = f;
                from = 0;
            }
            if (!to && SymbolArgs::IsSymbolText(t)) {
                range.toText = t;
                to = 0;
            }
        }
        if (!from || !to) return Bad(option, v, "FROM:TO (hex addresses or symbols)");
        range.from = *from;
        range.to = *to;
        if (range.fromText.empty() && range.toText.empty() && *from > *to)
            return Bad(option, v, "a range: FROM is above TO");
        o.mems.push_back(range);
        return true;
    }
    if (option == "--vcd" || option == "--trace") {
        if (!Value(option, inline_, v)) return false;
        if (v.empty()) return Fail(option + ": needs a file name");
        (option == "--vcd" ? o.vcdPath : o.tracePath) = v;
        return true;
    }
    if (option == "--sci-in" || option == "--sci-out") {
        if (!Value(option, inline_, v)) return false;
        if (v.empty()) return Fail(option + ": needs a file name (or -)");
        (option == "--sci-in" ? o.sciIn : o.sciOut) = v;
        return true;
    }
    switch (ChipOptions::Parse(
        option, inline_.has_value(),
        [&](std::string& value) { return Value(option, inline_, value); }, o, result.message)) {
        case ChipOptions::Result::Taken:
            return true;
        case ChipOptions::Result::Error:
            result.action = CParseResult::Action::Error;
            return false;
        case ChipOptions::Result::NotMine:
            break;
    }
    if (result.action == CParseResult::Action::Error) return false;  // a value was missing
    return Fail("unknown option '" + option + "' (see --help)");
}

bool Parser::DebugOption(const std::string& option, const std::optional<std::string>& inline_) {
    CRunOptions& o = result.options;
    std::string v;
    if (option == "--until-return") {
        if (inline_) return Fail(option + ": takes no value");
        o.untilReturn = true;
        return true;
    }
    if (option == "--symbols") {
        if (!Value(option, inline_, v)) return false;
        if (v.empty()) return Fail(option + ": needs a file name");
        o.symbolsPath = v;
        return true;
    }
    if (option == "--listing-format") {
        if (!Value(option, inline_, v)) return false;
        static constexpr const char* kNames[] = {"as6811", "gcc", "as11m", "gnu"};
        std::string lower = v;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        // "NAME" or "NAME+OFFSET" (hex), as the listing dialog's offset.
        std::string name = lower, offset;
        if (const size_t plus = lower.find('+'); plus != std::string::npos) {
            name = lower.substr(0, plus);
            offset = lower.substr(plus + 1);
        }
        for (int i = 0; i < 4; ++i) {
            if (name != kNames[i]) continue;
            o.listingFormat = i;
            if (offset.empty()) return true;
            const auto off = HexField::ReadStrictAddress(offset);
            if (!off) return Bad(option, v, "NAME or NAME+HEX (as6811, gcc, as11m, gnu)");
            o.listingOffset = *off;
            return true;
        }
        return Bad(option, v, "NAME or NAME+HEX (as6811, gcc, as11m, gnu)");
    }
    if (option == "--speed") {
        if (!Value(option, inline_, v)) return false;
        if (v == "max")
            o.speed = 0;
        else if (v == "real")
            o.speed = 1;
        else if (v == "x2" || v == "x10" || v == "x100")
            o.speed = double(std::stoi(v.substr(1)));
        else
            return Bad(option, v, "max, real, x2, x10 or x100");
        return true;
    }
    if (option == "--watch") {
        if (!Value(option, inline_, v)) return false;
        CWatchOption w;
        constexpr const char* kForm = "ADDR[:END][=r|w|rw][,VALUE]";
        std::string range = v;
        if (const size_t comma = range.rfind(','); comma != std::string::npos) {
            // A byte in hexadecimal, 0x optional: 7F, 0x7F.
            const auto value =
                HexField::Read(range.substr(comma + 1), {.whole = true, .maxDigits = 2});
            if (!value || *value < 0 || *value > 0xFF) return Bad(option, v, kForm);
            w.value = uint8_t(*value);
            range = range.substr(0, comma);
        }
        if (const size_t eq = range.rfind('='); eq != std::string::npos) {
            const std::string kind = range.substr(eq + 1);
            range = range.substr(0, eq);
            if (kind == "r")
                w.kind = 1;
            else if (kind == "w")
                w.kind = 2;
            else if (kind == "rw")
                w.kind = 3;
            else
                return Bad(option, v, kForm);
        }
        const size_t colon = range.find(':');
        w.from = range.substr(0, colon);
        if (colon != std::string::npos) w.to = range.substr(colon + 1);
        for (const std::string* part : {&w.from, &w.to}) {
            if (part == &w.to && colon == std::string::npos) continue;
            if (!HexField::ReadStrictAddress(*part) && !SymbolArgs::IsSymbolText(*part))
                return Bad(option, v, kForm);
        }
        const auto a = HexField::ReadStrictAddress(w.from), b = HexField::ReadStrictAddress(w.to);
        if (a && b && *a > *b) return Bad(option, v, "a range: ADDR is above END");
        o.watches.push_back(w);
        return true;
    }
    return false;
}

bool Parser::Parse() {
    std::vector<std::string> programs;
    bool optionsEnded = false;
    while (next < args.size()) {
        const std::string& arg = args[next++];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            programs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::string option = arg;
        std::optional<std::string> inline_;
        if (arg.compare(0, 2, "--") == 0) {
            const size_t eq = arg.find('=');
            if (eq != std::string::npos) {
                option = arg.substr(0, eq);
                inline_ = arg.substr(eq + 1);
            }
        } else if (arg.size() > 2) {
            // "-bNAME", "-s8000", and "-s=8000" as "--start=8000" is read
            option = arg.substr(0, 2);
            inline_ = arg.substr(arg[2] == '=' ? 3 : 2);
        }
        if (!Option(option, inline_)) return false;
    }
    if (programs.empty() && result.options.listBoards) {
        result.action = CParseResult::Action::ListBoards;
        return true;
    }
    if (programs.empty()) return Fail("no program given (see --help)");
    if (programs.size() > 1)
        return Fail("more than one program given ('" + programs[0] + "', '" + programs[1] + "')");
    if (programs[0].empty()) return Fail("the program name is empty");
    result.options.program = programs[0];
    const CRunOptions& o = result.options;
    if (o.terminal && o.sciIn == "-")
        return Fail("--terminal and --sci-in - both read standard input");
    if (o.terminal && o.sciOut == "-")
        return Fail("--terminal and --sci-out - both write standard output");
    if (o.terminal && !o.maxCyclesGiven) result.options.maxCycles = UINT64_MAX;
    if (o.sciPty && !o.maxCyclesGiven) result.options.maxCycles = UINT64_MAX;
    return true;
}

}  // namespace

CParseResult ParseOptions(const std::vector<std::string>& args) {
    Parser parser{args, {}, 0};
    parser.Parse();
    return parser.result;
}

const char* UsageText() {
    return "Usage: velmora-run [OPTIONS] PROGRAM\n"
           "Loads a Motorola S-record program or an m68hc11-elf executable into the emulated\n"
           "68HC11, runs it until a stop condition and reports the final state.\n"
           "\n"
           "  -b, --board NAME|FILE   brief-case (default), rug-warrior-bootstrap,\n"
           "                          rug-warrior-expanded, a board of --list-boards by name,\n"
           "                          or a board file (.toml)\n"
           "      --chip VARIANT      the board's chip instead: A0, A1, A8, E0, E1, E9, E20, E2\n"
           "      --list-boards       print the boards known (built-in and board files found\n"
           "                          in ~/.config/velmora/boards and the data directory)\n"
           "  -s, --start HEX         start address, read as the mode dialog reads it (default\n"
           "                          the ELF entry point, else 0)\n"
           "      --break ADDR        stop when PC equals ADDR after a step; may repeat\n"
           "      --max-cycles N      stop after the step in which the cycle count reaches N\n"
           "                          (default 100000000)\n"
           "      --max-steps N       stop after N steps\n"
           "      --pin NAME=L@C      drive input pin NAME (PA0..PE7, STRA) to level L before\n"
           "                          the first step that starts at or after cycle C; may repeat\n"
           "      --device NAME=V@C   give device NAME the input V (a button 1 or 0, a key, a\n"
           "                          switch bank's value, a potentiometer's volts) before the\n"
           "                          first step at or after cycle C; may repeat\n"
           "      --attach \"KIND NAME KEY=VALUE ...\"\n"
           "                          put a device on the board (led, button, switch, dip,\n"
           "                          digits, lcd, keypad, pot, meter); may repeat\n"
           "      --irq L@C           set the IRQ line level (0 = low, asserted) likewise\n"
           "      --xirq L@C          set the XIRQ line level likewise\n"
           "      --analog PEn=V[@C]  set the analog level of PEn to V volts (0.00 to 5.00)\n"
           "                          before the first step at or after cycle C (default 0);\n"
           "                          may repeat\n"
           "      --vrh V, --vrl V    the A/D reference levels (default 5.00 and 0.00)\n"
           "      --config HEX        the CONFIG byte in the board's EEPROM (default 0C:\n"
           "                          EEPROM and COP off)\n"
           "      --spi-in FILE       the bytes the SPI shifts in, raw (then FF)\n"
           "      --spi-out FILE      write the bytes the SPI shifts out, raw\n"
           "      --stop-on-reset     stop when the chip resets itself (COP, clock monitor)\n"
           "      --regs              print the registers and counters when the run stops\n"
           "      --mem FROM:TO       print memory FROM..TO (inclusive); may repeat\n"
           "      --json              print the final state as one JSON object instead of text\n"
           "      --vcd FILE          write every level change of the port pins and STRB\n"
           "      --trace FILE        write one line per step, before the step, with the\n"
           "                          instruction disassembled (and the source line of an ELF\n"
           "                          program with a line table)\n"
           "      --sci-in FILE       bytes for the serial port's receiver, each sent once the\n"
           "                          program has read the one before and has stopped sending\n"
           "                          for a character time; - reads standard input\n"
           "      --sci-out FILE      write every byte the serial port transmits; - writes\n"
           "                          standard output (the report then goes to standard error)\n"
           "      --sci-pty           connect the serial port to a new pseudo-terminal and name\n"
           "                          it on standard error\n"
           "      --terminal          connect the serial port to this terminal (raw mode; Ctrl-]\n"
           "                          ends the run)\n"
           "                          With --sci-pty or --terminal the run has no cycle limit\n"
           "                          unless --max-cycles gives one.\n"
           "      --symbols FILE      read the labels of an assembler listing as symbols for\n"
           "                          --break, --mem, --watch, the trace and the stop detail\n"
           "      --listing-format F  the listing's dialect: as6811, gcc, as11m or gnu (default),\n"
           "                          F+HEX adds HEX to its addresses\n"
           "      --watch ADDR[:END][=r|w|rw][,VALUE]\n"
           "                          stop after an instruction that reads (r), writes (w, the\n"
           "                          default) or does either (rw) to ADDR..END, with VALUE\n"
           "                          (a hexadecimal byte) only when the byte read or written\n"
           "                          is VALUE; may repeat\n"
           "      --until-return      stop when the routine running at the start returns (RTS\n"
           "                          or RTI above the starting stack depth)\n"
           "      --speed S           max (default: as fast as possible), real (the 2 MHz E\n"
           "                          clock paced to the host clock), x2, x10 or x100\n"
           "      --force             run even when the program did not load cleanly\n"
           "  -q, --quiet             print nothing but errors and what --regs, --mem and\n"
           "                          --json ask for\n"
           "  -h, --help              print this help\n"
           "      --version           print the version\n"
           "\n"
           "ADDR, FROM, TO and END are 1 to 4 hex digits or a symbol or symbol+HEX\n"
           "(symbol-HEX) from the symbols of --symbols, else an ELF program's symbol table.\n"
           "\n"
           "Exit status: 0 when a stop condition was reached, 1 when the program did not load\n"
           "cleanly, 2 for a usage error or a file that cannot be read or written.\n";
}
