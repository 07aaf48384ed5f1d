// SPDX-License-Identifier: GPL-3.0-or-later
// The debugger options of velmora-run: symbols, watchpoints, the stop detail,
// the disassembled trace, --until-return and real-time speed.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "RunnerProcess.h"
#include "debug/ListingSymbols.h"
#include "program/SymbolTable.h"

namespace {

const std::string kListing = std::string(VELMORA_PROGRAM_DIR) + "/debug_calls.lst";

std::vector<std::string> With(std::vector<std::string> args) {
    const std::vector<std::string> base{"-b",       "rug-warrior-expanded",
                                        "-s",       "8000",
                                        "-q",       "--symbols",
                                        kListing,   "--listing-format",
                                        "gnu+8000", Program("debug_calls")};
    args.insert(args.begin(), base.begin(), base.end());
    return args;
}

uint16_t Symbol(const char* name) {
    static const CSymbolTable table = [] {
        CSymbolTable t;
        std::string error;
        EXPECT_TRUE(LoadListingSymbols(kListing, 3, 0x8000, t, error)) << error;
        return t;
    }();
    const auto a = table.Find(name);
    EXPECT_TRUE(a) << name;
    return a.value_or(0);
}

TEST(RunnerDebug, BreakAndMemTakeSymbolsAndTheStopSaysWhich) {
    const Json j =
        RunJson(With({"--break", "8000", "--break", "once", "--mem", "flag:flag+1", "--json"}));
    EXPECT_EQ(j["stop"].text, "break");
    EXPECT_EQ(j["pc"].number, Symbol("once"));
    EXPECT_EQ(j["stop_detail"].text, "Breakpoint 2 at " + Hex(Symbol("once")) + " (once)");
    ASSERT_EQ(j["mem"].items.size(), 1u);
    EXPECT_EQ(j["mem"].items[0]["start"].number, 0x40);
    EXPECT_EQ(j["mem"].items[0]["bytes"].text.size(), 4u);
    // Numbered in the order given, symbols and addresses alike.
    const Json second =
        RunJson(With({"--break", "once", "--break", Hex(Symbol("after_jsr")), "--json"}));
    EXPECT_EQ(second["stop_detail"].text,
              "Breakpoint 2 at " + Hex(Symbol("after_jsr")) + " (after_jsr)");
    // Without a breakpoint of the runner's own the detail names the limit.
    const Json limit = RunJson(With({"--max-steps", "3", "--json"}));
    EXPECT_EQ(limit["stop_detail"].text, "Step limit 3 reached");
}

TEST(RunnerDebug, WatchStopsAfterTheAccessWithItsDetail) {
    struct Case {
        const char* watch;
        std::string detail;
        uint16_t pc;  // after the instruction
    };
    const Case cases[] = {
        // CLR flag in _start (LDS #, then CLR extended).
        {"flag", "Watchpoint 1: write of 0x00 to 0x0040 at 8003 (_start+$3)", 0x8006},
        // INC flag in once reads it first.
        {"0040:0041=r",
         "Watchpoint 1: read of 0x00 from 0x0040 at " + Hex(Symbol("once")) + " (once)",
         uint16_t(Symbol("once") + 3)},
        {"flag=rw", "Watchpoint 1: write of 0x00 to 0x0040 at 8003 (_start+$3)", 0x8006},
        // With a value only that byte stops: the second INC in once reads 1
        // and writes 2.
        {"flag,02", "Watchpoint 1: write of 0x02 to 0x0040 at " + Hex(Symbol("once")) + " (once)",
         uint16_t(Symbol("once") + 3)},
        {"0040=r,0x1",
         "Watchpoint 1: read of 0x01 from 0x0040 at " + Hex(Symbol("once")) + " (once)",
         uint16_t(Symbol("once") + 3)},
    };
    // Watchpoints alone, with the trace, and beside a breakpoint that is
    // never reached (the loop that asks after every step): the same stop.
    const std::string trace = ScratchDir() + "/w.trace";
    const std::vector<std::vector<std::string>> ways = {
        {}, {"--trace", trace}, {"--break", "FFF0"}};
    for (const Case& c : cases) {
        for (const auto& way : ways) {
            std::vector<std::string> args{"--watch", c.watch, "--json"};
            args.insert(args.end(), way.begin(), way.end());
            const Json j = RunJson(With(args));
            EXPECT_EQ(j["stop"].text, "watch") << c.watch << way.size();
            EXPECT_EQ(j["stop_detail"].text, c.detail) << c.watch << way.size();
            EXPECT_EQ(j["pc"].number, c.pc) << c.watch << way.size();
        }
    }
    // Text output names it on its own line.
    const RunOutput r = RunVelmora(
        {"-b", "rug-warrior-expanded", "-s", "8000", "--watch", "0040", Program("debug_calls")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("stop: watch at PC=8006"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\nWatchpoint 1: write of 0x00 to 0x0040 at 8003\n"), std::string::npos)
        << r.out;
}

TEST(RunnerDebug, UntilReturnStopsWhenTheRoutineReturns) {
    // Started in count with A=0 it counts 256 times and returns through
    // whatever the reset stack (SP=0) holds.
    const Json j = RunJson({"-b", "rug-warrior-expanded", "-s", Hex(Symbol("count")), "-q",
                            "--until-return", "--json", Program("debug_calls")});
    EXPECT_EQ(j["stop"].text, "return");
    EXPECT_EQ(j["sp"].number, 2);
    EXPECT_EQ(j["steps"].number, 256 * 2 + 1);
    EXPECT_EQ(j["stop_detail"].text.rfind("Step Out to ", 0), 0u) << j["stop_detail"].text;
}

TEST(RunnerDebug, TraceLinesEndWithTheInstruction) {
    const std::string dir = ScratchDir();
    const RunOutput r = RunVelmora(With({"--trace", dir + "/t.txt", "--max-steps", "4"}));
    ASSERT_EQ(r.status, 3) << r.err;
    const std::string t = ReadFile(dir + "/t.txt");
    EXPECT_EQ(t.substr(0, t.find('\n')).rfind("1 PC=8000 ", 0), 0u) << t;
    EXPECT_NE(t.find(" LDS #$00FF\n"), std::string::npos) << t;
    EXPECT_NE(t.find(" CLR $0040\n"), std::string::npos) << t;
    EXPECT_NE(t.find(" JSR count\n"), std::string::npos) << t;
}

// The trace keeps each address's text while its bytes stay the same: code
// that rewrites itself shows the new instruction at once.
TEST(RunnerDebug, TraceShowsCodeThatChangedItself) {
    const std::string dir = ScratchDir();
    const RunOutput r = RunVelmora({"-b", "rug-warrior-expanded", "-s", "8000", "-q", "--trace",
                                    dir + "/t.txt", "--max-steps", "8", Program("cli_patch")});
    ASSERT_EQ(r.status, 3) << r.err;
    std::istringstream in(ReadFile(dir + "/t.txt"));
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_TRUE(lines[1].starts_with("2 PC=8003 ") && lines[1].ends_with(" NOP")) << lines[1];
    EXPECT_TRUE(lines[6].starts_with("7 PC=8003 ") && lines[6].ends_with(" CLRA")) << lines[6];
    EXPECT_TRUE(lines[7].ends_with(" LDAA #$4F")) << lines[7];
}

double ChildCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) +
           double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Each watchpoint adds its own range: ten thousand over all of memory are set
// up in a fraction of a second, and the first access stops the run.
TEST(RunnerDebug, TenThousandWatchpointsAreSetUpAtOnce) {
    std::vector<std::string> args{"--json"};
    for (int i = 0; i < 10000; ++i) {
        args.push_back("--watch");
        args.push_back("0000:FFFF=w");
    }
    const double cpu0 = ChildCpuSeconds();
    const Json j = RunJson(With(args));
    EXPECT_LT(ChildCpuSeconds() - cpu0, 2.0);
    EXPECT_EQ(j["stop"].text, "watch");
    EXPECT_EQ(j["stop_detail"].text.rfind("Watchpoint 1: write of ", 0), 0u)
        << j["stop_detail"].text;
}

double Seconds(const std::function<void()>& run) {
    const auto t0 = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

TEST(RunnerDebug, RealSpeedPacesTheEClockToTheHostClockWithoutSpinning) {
    // One second of E clock at x1 and at x10; the process start is the slack.
    for (const auto& [speed, cycles] : {std::pair{"real", 2000000}, std::pair{"x10", 20000000}}) {
        const std::vector<std::string> args =
            With({"--max-cycles", std::to_string(cycles), "--json"});
        // Pacing holds only on a host that runs the program faster than asked
        // (not so under ThreadSanitizer or on a machine this busy).
        const double free = Seconds([&] { RunJson(args); });
        if (free > 0.15) {
            std::printf("%s: %.2f s unpaced, too slow to pace\n", speed, free);
            continue;
        }
        std::vector<std::string> paced = args;
        paced.insert(paced.end(), {"--speed", speed});
        const double cpu0 = ChildCpuSeconds();
        Json j;
        const double wall = Seconds([&] { j = RunJson(paced); });
        EXPECT_EQ(j["stop"].text, "max-cycles");
        EXPECT_GE(wall, 0.99) << speed;
        EXPECT_LT(wall, 1.1 + free) << speed;
        EXPECT_LT(ChildCpuSeconds() - cpu0, 0.5 * wall) << speed << ": it spins";
    }
}

}  // namespace
