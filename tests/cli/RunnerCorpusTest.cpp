// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-run on programs written and assembled by other people.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "RunnerProcess.h"

namespace {

class RunnerBubbleSort : public testing::TestWithParam<const char*> {};

// Code at 0xF000, the array at 0x0100, a branch to itself at 0xF02E.
TEST_P(RunnerBubbleSort, SortsDescendingAndStopsOnItsIdleLoop) {
    const RunOutput r = RunVelmora({"-b", "brief-case", "-s", "F029", "--break", "F02E", "--json",
                                    "--mem", "0100:0107", Corpus(GetParam())});
    ASSERT_EQ(r.status, 0) << r.err;
    const auto j = ParseJson(r.out);
    ASSERT_TRUE(j) << r.out;
    EXPECT_EQ((*j)["stop"].text, "break");
    EXPECT_EQ((*j)["pc"].number, 0xF02E);
    EXPECT_EQ((*j)["sp"].number, 0x00FF);
    EXPECT_EQ((*j)["mem"].items.at(0)["bytes"].text, "F6E6CD9B3E1B120F");
}

INSTANTIATE_TEST_SUITE_P(Assemblers, RunnerBubbleSort,
                         testing::Values("bsort/bsort.gnu.s19", "bsort/bsort.asx.s19",
                                         "bsort/bsort.as11.s19"));

// The monitor starts from its reset vector and prints its banner by storing
// each character into SCDR at 0xE46A; the trace shows A before that store.
TEST(RunnerMonitor, TraceShowsTheBannerGoingOutThroughScdr) {
    const std::string trace = ScratchDir() + "/buffalo.trace";
    const RunOutput r = RunVelmora({"-b", "brief-case", "-s", "E000", "--max-steps", "80000",
                                    "--trace", trace, "-q", Corpus("buffalo25/buf25.s19")});
    ASSERT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out, "");
    std::istringstream in(ReadFile(trace));
    std::string line, printed;
    long lines = 0;
    unsigned long long lastCycles = 0;
    while (std::getline(in, line)) {
        unsigned long long n = 0, cycles = 0;
        unsigned pc = 0, a = 0, b = 0, x = 0, y = 0, sp = 0, ccr = 0;
        int end = 0;
        ASSERT_EQ(std::sscanf(line.c_str(),
                              "%llu PC=%4X A=%2X B=%2X X=%4X Y=%4X SP=%4X CCR=%2X CYC=%llu%n", &n,
                              &pc, &a, &b, &x, &y, &sp, &ccr, &cycles, &end),
                  9)
            << line;
        // The registers, then one blank and the instruction.
        ASSERT_LT(size_t(end) + 1, line.size()) << line;
        ASSERT_EQ(line[size_t(end)], ' ') << line;
        // Upper-case hex digits of fixed width.
        char again[128];
        std::snprintf(again, sizeof again,
                      "%llu PC=%04X A=%02X B=%02X X=%04X Y=%04X SP=%04X CCR=%02X CYC=%llu", n, pc,
                      a, b, x, y, sp, ccr, cycles);
        ASSERT_EQ(line.substr(0, size_t(end)), again);
        ++lines;
        EXPECT_EQ(n, (unsigned long long)lines);
        EXPECT_TRUE(lines == 1 || cycles > lastCycles) << line;
        lastCycles = cycles;
        if (lines == 1) {
            EXPECT_EQ(pc, 0xE000u);
        }
        if (pc == 0xE46A) {
            printed += char(a);
            EXPECT_EQ(line.substr(size_t(end) + 1), "STAA $102F") << line;
        }
    }
    EXPECT_EQ(lines, 80000);
    EXPECT_NE(printed.find("BUFFALO 2.5 (ext) - Bit User Fast Friendly Aid to Logical Operation"),
              std::string::npos)
        << printed;
}

}  // namespace
