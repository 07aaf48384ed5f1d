// SPDX-License-Identifier: GPL-3.0-or-later
// Exit statuses and the error texts of velmora-run.
#include <gtest/gtest.h>

#include <algorithm>

#include "RunnerProcess.h"

namespace {

int Lines(const std::string& text) {
    return int(std::count(text.begin(), text.end(), '\n'));
}

struct UsageCase {
    std::vector<std::string> args;
    const char* named;  // what the one error line must mention
};

class RunnerUsage : public testing::TestWithParam<UsageCase> {};

TEST_P(RunnerUsage, BadValueGivesOneLineNamingTheOptionAndStatus2) {
    std::vector<std::string> args = GetParam().args;
    // The program lives at 0x8000: on a board with memory there, unless the
    // case is about the board.
    if (std::find(args.begin(), args.end(), "-b") == args.end() &&
        std::find(args.begin(), args.end(), "--board") == args.end())
        args.insert(args.begin(), {"-b", "rug-warrior-expanded"});
    const RunOutput r = RunVelmora(args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(Lines(r.err), 1) << r.err;
    EXPECT_EQ(r.err.rfind("velmora-run: ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(GetParam().named), std::string::npos) << r.err;
}

const std::string kProg = Program("cli_regs");

INSTANTIATE_TEST_SUITE_P(
    Values, RunnerUsage,
    testing::Values(UsageCase{{"--board", "foo", kProg}, "--board"},
                    UsageCase{{"-b", "Brief_Case", kProg}, "-b"},
                    UsageCase{{"--start", "12345", kProg}, "--start"},
                    UsageCase{{"--pin", "PA9=1@0", kProg}, "--pin"},
                    UsageCase{{"--pin", "PF0=1@0", kProg}, "--pin"},
                    UsageCase{{"--pin", "PA0=2@0", kProg}, "--pin"},
                    UsageCase{{"--pin", "PA0=1", kProg}, "--pin"},
                    UsageCase{{"--irq", "0@soon", kProg}, "--irq"},
                    UsageCase{{"--xirq", "low@5", kProg}, "--xirq"},
                    UsageCase{{"--break", "10000", kProg}, "--break"},
                    UsageCase{{"--break", "80g0", kProg}, "--break"},
                    UsageCase{{"--mem", "0200:0100", kProg}, "--mem"},
                    UsageCase{{"--mem", "0100", kProg}, "--mem"},
                    UsageCase{{"--max-cycles", "-5", kProg}, "--max-cycles"},
                    UsageCase{{"--max-steps", "99999999999999999999", kProg}, "--max-steps"},
                    UsageCase{{"--regs=yes", kProg}, "--regs"},
                    UsageCase{{"--bogus", kProg}, "--bogus"},
                    UsageCase{{"--break", "loop", kProg}, "--break"},
                    UsageCase{{"--mem", "table:table+4", kProg}, "--mem"},
                    UsageCase{{"--watch", "0100:0080", kProg}, "--watch"},
                    UsageCase{{"--watch", "0100=x", kProg}, "--watch"},
                    UsageCase{{"--watch", "flag", kProg}, "--watch"},
                    UsageCase{{"--watch", "0100,100", kProg}, "--watch"},
                    UsageCase{{"--watch", "0100=w,", kProg}, "--watch"},
                    UsageCase{{"--watch", "0100,-1", kProg}, "--watch"},
                    UsageCase{{"--watch", "0100,7F=w", kProg}, "--watch"},
                    UsageCase{{"--speed", "fast", kProg}, "--speed"},
                    UsageCase{{"--listing-format", "masm", kProg}, "--listing-format"},
                    UsageCase{{"--symbols", "/nonexistent.lst", kProg}, "/nonexistent.lst"},
                    UsageCase{{"--symbols", kProg + "x", "--break", "8000", kProg}, "x"},
                    UsageCase{{"--until-return=1", kProg}, "--until-return"},
                    UsageCase{{kProg, "--board"}, "--board"}, UsageCase{{"--regs"}, "no program"},
                    UsageCase{{kProg, kProg}, "more than one program"}));

TEST(RunnerFiles, UnreadableProgramGivesStatus2) {
    const std::string dir = ScratchDir();
    for (const std::string& path : {dir + "/missing.s19", dir}) {
        const RunOutput r = RunVelmora({path});
        EXPECT_EQ(r.status, 2) << path;
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        EXPECT_NE(r.err.find(path), std::string::npos) << r.err;
    }
}

TEST(RunnerFiles, UnwritableOutputFileGivesStatus2BeforeRunning) {
    const std::string nowhere = ScratchDir() + "/no/such/dir/out";
    for (const char* option : {"--vcd", "--trace"}) {
        const RunOutput r = RunVelmora({option, nowhere, Program("cli_regs")});
        EXPECT_EQ(r.status, 2) << option;
        EXPECT_EQ(r.out, "") << option;
        EXPECT_NE(r.err.find(nowhere), std::string::npos) << r.err;
    }
}

TEST(RunnerFiles, HelpAndVersionGoToStandardOutput) {
    const RunOutput help = RunVelmora({"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.out.rfind("Usage: velmora-run [OPTIONS] PROGRAM\n", 0), 0u);
    for (const char* option : {"--board", "--start", "--break", "--max-cycles", "--max-steps",
                               "--pin", "--irq", "--xirq", "--regs", "--mem", "--json", "--vcd",
                               "--trace", "--force", "--quiet", "--version"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    EXPECT_NE(help.out.find("Exit status:"), std::string::npos);
    EXPECT_EQ(help.out.substr(help.out.rfind('\n', help.out.size() - 2) + 1),
              "Report bugs to: <maintainers@velmora.example.org>\n");
    const RunOutput version = RunVelmora({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out.rfind("velmora-run ", 0), 0u);
    EXPECT_NE(version.out.find("\nCopyright (C) "), std::string::npos) << version.out;
    EXPECT_NE(version.out.find("\nLicense GPLv3+: GNU GPL version 3 or later"), std::string::npos)
        << version.out;
}

// A branch to itself at 0x8000, with one broken record on line 2.
struct LoadCase {
    const char* record;
    const char* problem;
};

class RunnerLoad : public testing::TestWithParam<LoadCase> {};

TEST_P(RunnerLoad, ProblemIsReportedWithItsLineAndStopsTheRunUnlessForced) {
    const std::string path = ScratchDir() + "/bad.s19";
    WriteFile(path, std::string("S00600004844521B\n") + GetParam().record +
                        "\nS105800220FE5A\nS9030000FC\n");
    const std::string expected = "velmora-run: " + path + ":2: " + GetParam().problem + "\n";
    const std::vector<std::string> common{
        "-b", "rug-warrior-expanded", "-s", "8000", "--max-steps", "3", "--json", path};

    // Not run: the JSON says why, with the problem and its line.
    const RunOutput refused = RunVelmora(common);
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(refused.err.rfind(expected, 0), 0u) << refused.err;
    const auto report = ParseJson(refused.out);
    ASSERT_TRUE(report) << refused.out;
    EXPECT_EQ((*report)["stop"].text, "load-error");
    ASSERT_EQ((*report)["problems"].items.size(), 1u) << refused.out;
    EXPECT_EQ((*report)["problems"].items[0]["line"].number, 2);
    EXPECT_EQ((*report)["problems"].items[0]["message"].text, GetParam().problem);

    std::vector<std::string> forced = common;
    forced.insert(forced.begin(), "--force");
    const RunOutput ran = RunVelmora(forced);
    EXPECT_EQ(ran.status, 3);
    EXPECT_EQ(ran.err, expected);
    const auto json = ParseJson(ran.out);
    ASSERT_TRUE(json) << ran.out;
    EXPECT_EQ((*json)["stop"].text, "max-steps");
    EXPECT_EQ((*json)["steps"].number, 3);
}

INSTANTIATE_TEST_SUITE_P(
    Records, RunnerLoad,
    testing::Values(LoadCase{"S105800020FE00", "checksum mismatch (record loaded)"},
                    LoadCase{"S1058000ZZFE5C", "data byte is not hexadecimal (record not loaded)"},
                    LoadCase{"S1FF800020FE5C",
                             "count 0xFF needs a line of 514 characters, the line has 14 "
                             "(record not loaded)"}));

TEST(RunnerLoad, CleanFileRunsAndQuietPrintsNothing) {
    const RunOutput r =
        RunVelmora({"-q", "-b", "rug-warrior-expanded", "--max-steps", "10", Program("cli_regs")});
    EXPECT_EQ(r.status, 3);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    const RunOutput chatty =
        RunVelmora({"-b", "rug-warrior-expanded", "--max-steps", "10", Program("cli_regs")});
    EXPECT_EQ(chatty.status, 3);
    EXPECT_NE(chatty.out.find("stop: max-steps"), std::string::npos) << chatty.out;
}

}  // namespace
