// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Options.h"

#include <getopt.h>

#include <cctype>
#include <cstring>
#include <string>

#include "program/HexField.h"
#include "cli/CEscapes.h"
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

struct Parser;

// One option of the command line: its long name (without "--"), its short
// letter if it has one, whether it takes a value, and what it does with it.
// The handler reports an error through the parser and then returns false.
struct SOption {
    const char* name;
    char shortName;
    bool takesValue;
    bool (*handle)(Parser& p, const std::string& value);
};

struct Parser {
    CParseResult result;
    std::string option;  // the option being read, as "--name" or "-x"

    CRunOptions& O() { return result.options; }
    bool Fail(std::string message) {
        result.action = CParseResult::Action::Error;
        result.message = std::move(message);
        return false;
    }
    bool Bad(const std::string& value, const char* expected) {
        return Fail(option + ": '" + value + "' is not " + expected);
    }
    bool NeedsFile(const std::string& value, std::string& field, const char* what = "a file name") {
        if (value.empty()) return Fail(option + ": needs " + what);
        field = value;
        return true;
    }
    // The options of the chip (cli/ChipOptions.h) are read there.
    bool Chip(const std::string& value) {
        const ChipOptions::Result r = ChipOptions::Parse(
            option, false,
            [&value](std::string& v) {
                v = value;
                return true;
            },
            O(), result.message);
        if (r == ChipOptions::Result::Taken) return true;
        if (r == ChipOptions::Result::NotMine) result.message = option + ": not an option";
        result.action = CParseResult::Action::Error;
        return false;
    }
    bool Count(const std::string& value, uint64_t& field) {
        const auto n = Decimal(value);
        if (!n) return Bad(value, "a decimal count");
        field = *n;
        return true;
    }
    bool Event(const std::string& value, CLineEvent::Target target) {
        CLineEvent e;
        e.target = target;
        if (!LevelAtCycle(value, e.level, e.cycle))
            return Bad(value, "L@C (L 0 or 1, C a decimal cycle)");
        O().events.push_back(e);
        return true;
    }
    bool SerialText(const std::string& value, std::vector<std::string>& texts) {
        std::string error;
        const auto bytes = CEscapes::Read(value, error);
        if (!bytes) return Fail(option + ": '" + value + "': " + error);
        if (bytes->empty()) return Fail(option + ": needs a text");
        texts.push_back(*bytes);
        return true;
    }

    bool Start(const std::string& v);
    bool Break(const std::string& v);
    bool Pin(const std::string& v);
    bool Mem(const std::string& v);
    bool Set(const std::string& v);
    bool ListingFormat(const std::string& v);
    bool Speed(const std::string& v);
    bool Watch(const std::string& v);

    bool Parse(const std::vector<std::string>& args);
    bool OptionError(const std::vector<char*>& argv);
    bool Check(std::vector<std::string> programs);
};

// Every option, in the order of --help. An option is one entry here and its
// handler.
const SOption kOptions[] = {
    {"board", 'b', true,
     [](Parser& p, const std::string& v) {
         p.O().boardFile.clear();
         for (int i = 0; i < 3; ++i)
             if (v == kBoardOptionNames[i]) {
                 p.O().boardMode = i + 1;
                 return true;
             }
         // Another board's name or a board file: looked up when the run starts.
         return p.NeedsFile(v, p.O().boardFile, "a board name or a board file");
     }},
    {"chip", 0, true,
     [](Parser& p, const std::string& v) {
         const SChipVariant* chip = ChipVariants::Find(v);
         if (!chip || chip->classic)
             return p.Fail(p.option + ": unknown chip '" + v + "' (" + ChipVariants::NameList() +
                           ")");
         p.O().chipName = chip->name;
         return true;
     }},
    {"list-boards", 0, false,
     [](Parser& p, const std::string&) { return p.O().listBoards = true; }},
    {"start", 's', true, [](Parser& p, const std::string& v) { return p.Start(v); }},
    {"set", 0, true, [](Parser& p, const std::string& v) { return p.Set(v); }},
    {"break", 0, true, [](Parser& p, const std::string& v) { return p.Break(v); }},
    {"max-cycles", 0, true,
     [](Parser& p, const std::string& v) {
         p.O().maxCyclesGiven = true;
         return p.Count(v, p.O().maxCycles);
     }},
    {"max-steps", 0, true,
     [](Parser& p, const std::string& v) {
         uint64_t n = 0;
         if (!p.Count(v, n)) return false;
         p.O().maxSteps = n;
         return true;
     }},
    {"expect-sci", 0, true,
     [](Parser& p, const std::string& v) { return p.SerialText(v, p.O().expectTexts); }},
    {"fail-sci", 0, true,
     [](Parser& p, const std::string& v) { return p.SerialText(v, p.O().failTexts); }},
    {"pin", 0, true, [](Parser& p, const std::string& v) { return p.Pin(v); }},
    {"irq", 0, true,
     [](Parser& p, const std::string& v) { return p.Event(v, CLineEvent::Target::Irq); }},
    {"xirq", 0, true,
     [](Parser& p, const std::string& v) { return p.Event(v, CLineEvent::Target::Xirq); }},
    {"device", 0, true,
     [](Parser& p, const std::string& v) {
         CLineEvent e;
         if (!DeviceArgs::ParseEvent(v, e)) return p.Bad(v, "NAME=VALUE@C (C a decimal cycle)");
         p.O().events.push_back(e);
         return true;
     }},
    {"attach", 0, true,
     [](Parser& p, const std::string& v) {
         SDeviceSpec spec;
         std::string error;
         if (!DeviceArgs::ParseSpec(v, spec, error)) return p.Fail(p.option + ": " + error);
         p.O().devices.push_back(spec);
         return true;
     }},
    {"analog", 0, true, [](Parser& p, const std::string& v) { return p.Chip(v); }},
    {"vrh", 0, true, [](Parser& p, const std::string& v) { return p.Chip(v); }},
    {"vrl", 0, true, [](Parser& p, const std::string& v) { return p.Chip(v); }},
    {"config", 0, true, [](Parser& p, const std::string& v) { return p.Chip(v); }},
    {"spi-in", 0, true, [](Parser& p, const std::string& v) { return p.Chip(v); }},
    {"spi-out", 0, true, [](Parser& p, const std::string& v) { return p.Chip(v); }},
    {"stop-on-reset", 0, false, [](Parser& p, const std::string& v) { return p.Chip(v); }},
    {"regs", 0, false, [](Parser& p, const std::string&) { return p.O().regs = true; }},
    {"mem", 0, true, [](Parser& p, const std::string& v) { return p.Mem(v); }},
    {"json", 0, false, [](Parser& p, const std::string&) { return p.O().json = true; }},
    {"vcd", 0, true, [](Parser& p, const std::string& v) { return p.NeedsFile(v, p.O().vcdPath); }},
    {"trace", 0, true,
     [](Parser& p, const std::string& v) { return p.NeedsFile(v, p.O().tracePath); }},
    {"trace-limit", 0, true,
     [](Parser& p, const std::string& v) { return p.Count(v, p.O().traceLimit); }},
    {"sci-in", 0, true,
     [](Parser& p, const std::string& v) {
         return p.NeedsFile(v, p.O().sciIn, "a file name (or -)");
     }},
    {"sci-out", 0, true,
     [](Parser& p, const std::string& v) {
         return p.NeedsFile(v, p.O().sciOut, "a file name (or -)");
     }},
    {"sci-unpaced", 0, false,
     [](Parser& p, const std::string&) { return p.O().sciUnpaced = true; }},
    {"sci-pty", 0, false, [](Parser& p, const std::string&) { return p.O().sciPty = true; }},
    {"terminal", 0, false, [](Parser& p, const std::string&) { return p.O().terminal = true; }},
    {"symbols", 0, true,
     [](Parser& p, const std::string& v) { return p.NeedsFile(v, p.O().symbolsPath); }},
    {"listing-format", 0, true, [](Parser& p, const std::string& v) { return p.ListingFormat(v); }},
    {"watch", 0, true, [](Parser& p, const std::string& v) { return p.Watch(v); }},
    {"until-return", 0, false,
     [](Parser& p, const std::string&) { return p.O().untilReturn = true; }},
    {"speed", 0, true, [](Parser& p, const std::string& v) { return p.Speed(v); }},
    {"force", 0, false, [](Parser& p, const std::string&) { return p.O().force = true; }},
    {"quiet", 'q', false, [](Parser& p, const std::string&) { return p.O().quiet = true; }},
    {"help", 'h', false,
     [](Parser& p, const std::string&) {
         p.result.action = CParseResult::Action::PrintHelp;
         return false;
     }},
    {"version", 0, false,
     [](Parser& p, const std::string&) {
         p.result.action = CParseResult::Action::PrintVersion;
         return false;
     }},
};
constexpr int kOptionCount = int(sizeof kOptions / sizeof kOptions[0]);
// getopt_long's code of a long option: past every character.
constexpr int kLongCode = 256;

bool Parser::Start(const std::string& v) {
    CRunOptions& o = O();
    o.startGiven = true;
    o.startSymbol.clear();
    if (const auto a = HexField::ReadStrictAddress(v)) {
        o.startAddress = *a;
        return true;
    }
    // A symbol is looked up once the program's symbols are known.
    if (SymbolArgs::IsSymbolText(v)) {
        o.startSymbol = v;
        return true;
    }
    // Else as the mode dialog reads its edit, which holds at most four
    // characters: "80zz" is 0080.
    if (v.size() > 4) return Bad(v, "a start address of at most 4 hex digits or a symbol");
    o.startAddress = LoadFlow::StartAddressFromText(v);
    return true;
}

bool Parser::Break(const std::string& v) {
    CRunOptions& o = O();
    if (const auto a = HexField::ReadStrictAddress(v)) {
        o.breakpoints.push_back(*a);
        return true;
    }
    if (SymbolArgs::IsSymbolText(v)) {
        o.breakSymbols.push_back({o.breakpoints.size(), v});
        o.breakpoints.push_back(0);
        return true;
    }
    // FILE:LINE, a line of the program's line table.
    if (const size_t colon = v.rfind(':'); colon != std::string::npos && colon > 0) {
        const auto line = Decimal(v.substr(colon + 1));
        if (line && *line > 0 && *line <= UINT32_MAX) {
            o.breakLines.push_back({o.breakpoints.size(), v.substr(0, colon), uint32_t(*line)});
            o.breakpoints.push_back(0);
            return true;
        }
    }
    return Bad(v, "an address of 1 to 4 hex digits, a symbol or FILE:LINE");
}

bool Parser::Pin(const std::string& v) {
    CLineEvent e;
    const size_t eq = v.find('=');
    if (eq != std::string::npos && v.substr(0, eq) == "STRA") e.target = CLineEvent::Target::Stra;
    if (eq == std::string::npos ||
        (e.target != CLineEvent::Target::Stra && !PinName(v.substr(0, eq), e.port, e.pin)) ||
        !LevelAtCycle(v.substr(eq + 1), e.level, e.cycle))
        return Bad(v, "NAME=L@C (NAME PA0..PE7 or STRA, L 0 or 1, C a decimal cycle)");
    O().events.push_back(e);
    return true;
}

bool Parser::Mem(const std::string& v) {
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
    if (!from || !to) return Bad(v, "FROM:TO (hex addresses or symbols)");
    range.from = *from;
    range.to = *to;
    if (range.fromText.empty() && range.toText.empty() && *from > *to)
        return Bad(v, "a range: FROM is above TO");
    O().mems.push_back(range);
    return true;
}

bool Parser::Set(const std::string& v) {
    constexpr const char* kForm =
        "REG=VALUE (REG A, B, D, X, Y, SP, CCR or PC, VALUE hex or a symbol)";
    const size_t eq = v.find('=');
    if (eq == std::string::npos) return Bad(v, kForm);
    CRegisterSet set{v.substr(0, eq), v.substr(eq + 1)};
    for (char& c : set.reg)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    static constexpr const char* kRegisters[] = {"A", "B", "D", "X", "Y", "SP", "CCR", "PC"};
    bool known = false;
    for (const char* r : kRegisters)
        known = known || set.reg == r;
    const auto value = HexField::ReadStrictAddress(set.value);
    if (!known || (!value && !SymbolArgs::IsSymbolText(set.value))) return Bad(v, kForm);
    const bool byte = set.reg == "A" || set.reg == "B" || set.reg == "CCR";
    if (value && byte && *value > 0xFF) return Bad(v, "a byte for an 8-bit register");
    O().sets.push_back(set);
    return true;
}

bool Parser::ListingFormat(const std::string& v) {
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
        O().listingFormat = i;
        if (offset.empty()) return true;
        const auto off = HexField::ReadStrictAddress(offset);
        if (!off) break;
        O().listingOffset = *off;
        return true;
    }
    return Bad(v, "NAME or NAME+HEX (as6811, gcc, as11m, gnu)");
}

bool Parser::Speed(const std::string& v) {
    if (v == "max")
        O().speed = 0;
    else if (v == "real")
        O().speed = 1;
    else if (v == "x2" || v == "x10" || v == "x100")
        O().speed = double(std::stoi(v.substr(1)));
    else
        return Bad(v, "max, real, x2, x10 or x100");
    return true;
}

bool Parser::Watch(const std::string& v) {
    CWatchOption w;
    constexpr const char* kForm = "ADDR[:END][=r|w|rw][,VALUE]";
    std::string range = v;
    if (const size_t comma = range.rfind(','); comma != std::string::npos) {
        // A byte in hexadecimal, 0x optional: 7F, 0x7F.
        const auto value = HexField::Read(range.substr(comma + 1), {.whole = true, .maxDigits = 2});
        if (!value || *value < 0 || *value > 0xFF) return Bad(v, kForm);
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
            return Bad(v, kForm);
    }
    const size_t colon = range.find(':');
    w.from = range.substr(0, colon);
    if (colon != std::string::npos) w.to = range.substr(colon + 1);
    for (const std::string* part : {&w.from, &w.to}) {
        if (part == &w.to && colon == std::string::npos) continue;
        if (!HexField::ReadStrictAddress(*part) && !SymbolArgs::IsSymbolText(*part))
            return Bad(v, kForm);
    }
    const auto a = HexField::ReadStrictAddress(w.from), b = HexField::ReadStrictAddress(w.to);
    if (a && b && *a > *b) return Bad(v, "a range: ADDR is above END");
    O().watches.push_back(w);
    return true;
}

// What getopt_long refused: an unknown or ambiguous option, a missing value
// or a value given to an option that takes none.
bool Parser::OptionError(const std::vector<char*>& argv) {
    if (optopt >= kLongCode) {
        const SOption& e = kOptions[optopt - kLongCode];
        return Fail(std::string("--") + e.name +
                    (e.takesValue ? ": needs a value" : ": takes no value"));
    }
    if (optopt != 0) {
        for (const SOption& e : kOptions)
            if (e.shortName == optopt)
                return Fail(std::string("-") + char(optopt) + ": needs a value");
        return Fail(std::string("unknown option '-") + char(optopt) + "' (see --help)");
    }
    // A long option: the argument just read.
    std::string arg = optind >= 1 && size_t(optind) <= argv.size() && argv[size_t(optind - 1)]
                          ? argv[size_t(optind - 1)]
                          : "--";
    arg = arg.substr(0, arg.find('='));
    const std::string name = arg.size() > 2 ? arg.substr(2) : std::string();
    std::string matches;
    int count = 0;
    for (const SOption& e : kOptions)
        if (!name.empty() && std::strncmp(e.name, name.c_str(), name.size()) == 0) {
            matches += std::string(count++ ? ", --" : "--") + e.name;
        }
    if (count > 1) return Fail("option '" + arg + "' is ambiguous (" + matches + ")");
    return Fail("unknown option '" + arg + "' (see --help)");
}

bool Parser::Parse(const std::vector<std::string>& args) {
    std::vector<std::string> words{"velmora-run"};
    words.insert(words.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& w : words)
        argv.push_back(w.data());
    argv.push_back(nullptr);

    std::vector<::option> longs;
    std::string shorts = ":";  // a missing value is told apart
    for (int i = 0; i < kOptionCount; ++i) {
        const SOption& e = kOptions[i];
        longs.push_back(
            {e.name, e.takesValue ? required_argument : no_argument, nullptr, kLongCode + i});
        if (e.shortName) {
            shorts += e.shortName;
            if (e.takesValue) shorts += ':';
        }
    }
    longs.push_back({nullptr, 0, nullptr, 0});

    const int argc = int(argv.size() - 1);
    optind = 0;  // a fresh scan each time
    opterr = 0;
    for (;;) {
        const int c = getopt_long(argc, argv.data(), shorts.c_str(), longs.data(), nullptr);
        if (c == -1) break;
        if (c == '?' || c == ':') return OptionError(argv);
        const SOption* e = nullptr;
        if (c >= kLongCode) {
            e = &kOptions[c - kLongCode];
            option = std::string("--") + e->name;
        } else {
            for (const SOption& s : kOptions)
                if (s.shortName == c) e = &s;
            option = std::string("-") + char(c);
        }
        if (!e) return Fail("unknown option '" + option + "' (see --help)");
        std::string value = optarg ? optarg : "";
        // "-s=8000" reads as "--start=8000".
        if (c < kLongCode && optarg && optarg != argv[size_t(optind - 1)] && value[0] == '=')
            value.erase(0, 1);
        if (!e->handle(*this, value)) return false;
    }
    std::vector<std::string> programs;
    for (int i = optind; i < argc; ++i)
        programs.push_back(argv[size_t(i)]);
    return Check(std::move(programs));
}

// What the options ask for together.
bool Parser::Check(std::vector<std::string> programs) {
    if (programs.empty() && O().listBoards) {
        result.action = CParseResult::Action::ListBoards;
        return true;
    }
    if (programs.empty()) return Fail("no program given (see --help)");
    if (programs.size() > 1)
        return Fail("more than one program given ('" + programs[0] + "', '" + programs[1] + "')");
    if (programs[0].empty()) return Fail("the program name is empty");
    CRunOptions& o = O();
    o.program = programs[0];
    // Standard input: the program, the serial input or the terminal.
    std::vector<std::string> readers, writers;
    if (o.terminal) readers.push_back("--terminal");
    if (o.program == "-") readers.push_back("the program -");
    if (o.sciIn == "-") readers.push_back("--sci-in -");
    // Standard output: the JSON report, the trace, the VCD, the serial
    // output (which --json keeps in the report instead), the terminal.
    if (o.json && o.sciOut == "-") o.sciOut.clear();
    if (o.terminal && !o.json) writers.push_back("--terminal");
    if (o.json) writers.push_back("--json");
    if (o.tracePath == "-") writers.push_back("--trace -");
    if (o.vcdPath == "-") writers.push_back("--vcd -");
    if (o.sciOut == "-") writers.push_back("--sci-out -");
    if (readers.size() > 1)
        return Fail(readers[0] + " and " + readers[1] + " both read standard input");
    if (writers.size() > 1)
        return Fail(writers[0] + " and " + writers[1] + " both write standard output");
    if (o.sciUnpaced && o.sciIn.empty()) return Fail("--sci-unpaced needs --sci-in");
    if (o.terminal && !o.maxCyclesGiven) o.maxCycles = UINT64_MAX;
    if (o.sciPty && !o.maxCyclesGiven) o.maxCycles = UINT64_MAX;
    return true;
}

}  // namespace

CParseResult ParseOptions(const std::vector<std::string>& args) {
    Parser parser;
    parser.Parse(args);
    return parser.result;
}

const char* UsageText() {
    return "Usage: velmora-run [OPTIONS] PROGRAM\n"
           "Loads a Motorola S-record program or an m68hc11-elf executable into the emulated\n"
           "68HC11, runs it until a stop condition and reports the final state. PROGRAM -\n"
           "reads the program from standard input.\n"
           "\n"
           "  -b, --board NAME|FILE   brief-case (default), rug-warrior-bootstrap,\n"
           "                          rug-warrior-expanded, a board of --list-boards by name,\n"
           "                          or a board file (.toml)\n"
           "      --chip VARIANT      the board's chip instead: A0, A1, A8, E0, E1, E9, E20, E2\n"
           "      --list-boards       print the boards known (built-in and board files found\n"
           "                          in ~/.config/velmora/boards and the data directory)\n"
           "  -s, --start ADDR        start address: hex, read as the mode dialog reads it, or\n"
           "                          a symbol (default the ELF entry point, else 0)\n"
           "      --set REG=VALUE     set A, B, D, X, Y, SP, CCR or PC to VALUE (hex or a\n"
           "                          symbol) after the reset and the load; may repeat\n"
           "      --break ADDR        stop when PC equals ADDR after a step; ADDR may also be\n"
           "                          FILE:LINE of the program's line table; may repeat\n"
           "      --max-cycles N      stop after the step in which the cycle count reaches N\n"
           "                          (default 100000000)\n"
           "      --max-steps N       stop after N steps\n"
           "      --expect-sci TEXT   stop once the serial port has sent TEXT (C escapes such\n"
           "                          as \\r\\n); may repeat: every TEXT, in order\n"
           "      --fail-sci TEXT     stop as soon as the serial port has sent TEXT; may repeat\n"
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
           "      --vrh V             the A/D high reference level (default 5.00)\n"
           "      --vrl V             the A/D low reference level (default 0.00)\n"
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
           "      --trace-limit N     end the trace with a note after N lines and run on\n"
           "                          (default 10000000, 0 for no limit)\n"
           "      --sci-in FILE       bytes for the serial port's receiver, each sent once the\n"
           "                          program has read the one before and has stopped sending\n"
           "                          for a character time\n"
           "      --sci-unpaced       send --sci-in's bytes back to back at the line rate, as\n"
           "                          a terminal does: a program that reads too slowly sees OR\n"
           "      --sci-out FILE      write every byte the serial port transmits (with - on\n"
           "                          standard output the text report goes to standard error;\n"
           "                          --json keeps the bytes in its \"sci_out\" only)\n"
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
           "      --version           print the version, the copyright and the licence\n"
           "\n"
           "ADDR, FROM, TO and END are 1 to 4 hex digits or a symbol or symbol+HEX\n"
           "(symbol-HEX) from the symbols of --symbols, else an ELF program's symbol table.\n"
           "FILE of --trace and --vcd may be - for standard output. Long options may be\n"
           "shortened to any unambiguous prefix; short options may be bundled (-qb NAME).\n"
           "\n"
           "Exit status:\n"
           "  0  the run stopped where it was asked to: a breakpoint, a watchpoint,\n"
           "     --until-return, every --expect-sci text, Ctrl-] at the terminal,\n"
           "     --stop-on-reset's reset, or a STOP that nothing can wake\n"
           "  1  the program did not load cleanly and was not run\n"
           "  2  a usage error, a file that cannot be read, or a write error on an output\n"
           "     (the first one ends the run at once)\n"
           "  3  the run stopped at a limit (--max-cycles, --max-steps) or on a --fail-sci\n"
           "     text, or it ended without every --expect-sci text\n"
           "\n"
           "Home page: <https://velmora.example.org/>\n"
           "Report bugs to: <maintainers@velmora.example.org>\n";
}
