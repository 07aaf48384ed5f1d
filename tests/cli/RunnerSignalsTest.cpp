// SPDX-License-Identifier: GPL-3.0-or-later
// Pins and lines driven from outside, and the value change dump of the pins.
#include <gtest/gtest.h>

#include <map>
#include <sstream>

#include "RunnerProcess.h"

namespace {

const std::vector<std::string> kExpanded{"-b", "rug-warrior-expanded", "-s", "8000", "-q"};

std::vector<std::string> Args(const char* program, std::vector<std::string> extra) {
    std::vector<std::string> args = kExpanded;
    args.insert(args.end(), extra.begin(), extra.end());
    args.push_back(Program(program));
    return args;
}

int Word(const std::string& hex, size_t at = 0) {
    return std::stoi(hex.substr(at, 4), nullptr, 16);
}

// A dump read back: the names of the wires, the levels of $dumpvars and every
// later change as (time, level) per wire.
struct Vcd {
    std::string header;
    std::map<std::string, std::string> nameOf;  // code -> name
    std::map<std::string, char> initial;        // name -> level
    std::map<std::string, std::vector<std::pair<long long, char>>> changes;
    std::vector<long long> stamps;
};

Vcd ReadVcd(const std::string& text) {
    Vcd v;
    std::istringstream in(text);
    std::string line;
    bool definitions = true, dumpvars = false;
    long long now = -1;
    while (std::getline(in, line)) {
        if (definitions) {
            v.header += line + "\n";
            std::istringstream f(line);
            std::string word, type, width, code, name;
            if (f >> word && word == "$var" && f >> type >> width >> code >> name) {
                EXPECT_EQ(type, "wire");
                EXPECT_EQ(width, "1");
                v.nameOf[code] = name;
            }
            if (line == "$enddefinitions $end") definitions = false;
            continue;
        }
        if (line == "$dumpvars") {
            EXPECT_EQ(now, 0);
            dumpvars = true;
        } else if (line == "$end") {
            dumpvars = false;
        } else if (!line.empty() && line[0] == '#') {
            // Nanoseconds, 500 to an E cycle: kept as cycles.
            const long long ns = std::stoll(line.substr(1));
            EXPECT_EQ(ns % 500, 0) << line;
            now = ns / 500;
            v.stamps.push_back(now);
        } else if (line.size() >= 2 && (line[0] == '0' || line[0] == '1')) {
            const auto it = v.nameOf.find(line.substr(1));
            EXPECT_NE(it, v.nameOf.end()) << line;
            if (it == v.nameOf.end()) continue;
            if (dumpvars)
                v.initial[it->second] = line[0];
            else
                v.changes[it->second].push_back({now, line[0]});
        } else {
            ADD_FAILURE() << "unexpected line '" << line << "'";
        }
    }
    return v;
}

TEST(RunnerVcd, OutputCompareEdgesAreExactly1000CyclesApart) {
    const std::string path = ScratchDir() + "/oc2.vcd";
    const RunOutput r = RunVelmora(Args("cli_oc2", {"--max-cycles", "30000", "--vcd", path}));
    ASSERT_EQ(r.status, 3) << r.err;
    const std::string text = ReadFile(path);
    ASSERT_FALSE(text.empty());
    EXPECT_EQ(text.back(), '\n');
    const Vcd v = ReadVcd(text);
    EXPECT_NE(v.header.find("$timescale 1 ns $end\n"), std::string::npos) << v.header;
    EXPECT_NE(v.header.find("$scope module "), std::string::npos) << v.header;
    EXPECT_NE(v.header.find("$upscope $end\n$enddefinitions $end\n"), std::string::npos);

    std::vector<std::string> names;
    for (char port = 'A'; port <= 'E'; ++port)
        for (char n = '0'; n <= '7'; ++n)
            names.push_back(std::string{'P', port, n});
    names.push_back("STRB");
    ASSERT_EQ(v.nameOf.size(), names.size());
    for (const std::string& name : names)
        EXPECT_EQ(v.initial.count(name), 1u) << name;
    EXPECT_EQ(v.initial.at("PA6"), '0');

    // Only PA6 moves; it toggles at every match, 1000 cycles apart.
    ASSERT_EQ(v.changes.size(), 1u);
    const auto& pa6 = v.changes.at("PA6");
    ASSERT_GE(pa6.size(), 25u);
    for (size_t i = 0; i < pa6.size(); ++i) {
        EXPECT_EQ(pa6[i].second, i % 2 ? '0' : '1') << i;
        if (i > 0) {
            EXPECT_EQ(pa6[i].first - pa6[i - 1].first, 1000) << i;
        }
    }
    EXPECT_LT(pa6[0].first, 1100);
    for (size_t i = 1; i < v.stamps.size(); ++i)
        EXPECT_LT(v.stamps[i - 1], v.stamps[i]);
    EXPECT_GE(v.stamps.back(), 30000);  // the dump runs to the end of the run
}

struct CaptureCase {
    std::vector<std::string> pins;
    long long edge;  // cycle of the rising edge on PA0, or -1 for none
};

class RunnerCapture : public testing::TestWithParam<CaptureCase> {};

// TIC3 takes TCNT at the rising edge set from outside; TCNT counts every E
// cycle from reset like the cycle count, so the two agree.
TEST_P(RunnerCapture, PinDrivenFromOutsideCapturesTcntIntoTic3) {
    const std::string vcd = ScratchDir() + "/ic3.vcd";
    std::vector<std::string> extra{"--break",      Hex(Label("cli_ic3", "done")),
                                   "--max-cycles", "20000",
                                   "--vcd",        vcd,
                                   "--json",       "--mem",
                                   "9000:9001",    "--mem",
                                   "1014:1015"};
    for (const std::string& p : GetParam().pins)
        extra.insert(extra.begin(), {"--pin", p});
    const Json j = RunJson(Args("cli_ic3", extra));
    const Vcd v = ReadVcd(ReadFile(vcd));
    if (GetParam().edge < 0) {
        EXPECT_EQ(j["stop"].text, "max-cycles");
        EXPECT_EQ(j["mem"].items[0]["bytes"].text, "0000");
        return;
    }
    EXPECT_EQ(j["stop"].text, "break");
    ASSERT_EQ(j["mem"].items.size(), 2u);
    const int kept = Word(j["mem"].items[0]["bytes"].text);
    EXPECT_EQ(kept, Word(j["mem"].items[1]["bytes"].text));  // TIC3
    // The level is set before the first step that starts at or after the cycle.
    ASSERT_TRUE(v.changes.count("PA0"));
    const long long rise = v.changes.at("PA0")[0].first;
    EXPECT_EQ(v.changes.at("PA0")[0].second, '1');
    EXPECT_GE(rise, GetParam().edge);
    EXPECT_LT(rise, GetParam().edge + 8);  // BRCLR takes 7
    EXPECT_EQ(kept, int(rise & 0xFFFF));
}

INSTANTIATE_TEST_SUITE_P(
    Pins, RunnerCapture,
    testing::Values(CaptureCase{{"PA0=1@5000"}, 5000}, CaptureCase{{"PA0=1@1234"}, 1234},
                    CaptureCase{{"PA0=0@4000", "PA0=1@3000"}, 3000},       // sorted by cycle
                    CaptureCase{{}, -1}, CaptureCase{{"PA0=0@3000"}, -1},  // no edge
                    CaptureCase{{"PA1=1@3000"}, -1},                       // input capture 2
                    CaptureCase{{"PA0=1@900000"}, -1}));

struct LineCase {
    const char* option;
    const char* level;
    const char* handler;  // null when the line stays inactive
    const char* done;
    const char* marker;
};

class RunnerLine : public testing::TestWithParam<LineCase> {};

TEST_P(RunnerLine, AssertedLineTakesItsVector) {
    const LineCase c = GetParam();
    const std::string event = std::string(c.level) + "@3000";
    if (!c.handler) {
        const Json j = RunJson(Args(
            "cli_irq", {c.option, event, "--max-cycles", "10000", "--json", "--mem", "9000:9000"}));
        EXPECT_EQ(j["stop"].text, "max-cycles");
        EXPECT_EQ(j["pc"].number, Label("cli_irq", "idle"));
        EXPECT_EQ(j["mem"].items[0]["bytes"].text, "00");
        return;
    }
    // Stopped on the handler's first instruction, right after the entry.
    const Json entry =
        RunJson(Args("cli_irq", {c.option, event, "--break", Hex(Label("cli_irq", c.handler)),
                                 "--max-cycles", "10000", "--json", "--mem", "01F7:01FF"}));
    EXPECT_EQ(entry["stop"].text, "break");
    EXPECT_GE(entry["cycles"].number, 3009);  // the entry stacks nine bytes
    EXPECT_LT(entry["cycles"].number, 3030);
    EXPECT_EQ(entry["sp"].number, 0x01F6);
    EXPECT_EQ(Word(entry["mem"].items[0]["bytes"].text, 14), Label("cli_irq", "idle"));

    const Json done =
        RunJson(Args("cli_irq", {c.option, event, "--break", Hex(Label("cli_irq", c.done)),
                                 "--max-cycles", "10000", "--json", "--mem", "9000:9000"}));
    EXPECT_EQ(done["stop"].text, "break");
    EXPECT_EQ(done["mem"].items[0]["bytes"].text, c.marker);
}

INSTANTIATE_TEST_SUITE_P(Lines, RunnerLine,
                         testing::Values(LineCase{"--irq", "0", "irq_handler", "irq_done", "11"},
                                         LineCase{"--xirq", "0", "xirq_handler", "xirq_done", "22"},
                                         LineCase{"--irq", "1", nullptr, nullptr, nullptr},
                                         LineCase{"--xirq", "1", nullptr, nullptr, nullptr}));

// --pin STRA=L@C drives the strobe A input: each rising edge latches port C
// into PORTCL and interrupts the program, which keeps the bytes.
TEST(RunnerStrobe, StraEdgesLatchPortC) {
    const Json j = RunJson({"-b",
                            "brief-case",
                            "-s",
                            "C000",
                            "-q",
                            "--pin",
                            "PC3=1@0",
                            "--pin",
                            "STRA=1@2000",
                            "--pin",
                            "PC3=0@3000",
                            "--pin",
                            "STRA=0@4000",
                            "--pin",
                            "PC7=1@5000",
                            "--pin",
                            "STRA=1@6000",
                            "--pin",
                            "STRA=0@7000",
                            "--pin",
                            "STRA=1@8000",
                            "--break",
                            Hex(Label("periph_strobe", "done")),
                            "--max-cycles",
                            "20000",
                            "--json",
                            "--mem",
                            "100:103",
                            Program("periph_strobe")});
    EXPECT_EQ(j["stop"].text, "break");
    EXPECT_EQ(j["mem"].items[0]["bytes"].text, "03088080");
}

}  // namespace
