// velmora-run on programs written and assembled by other people.
#include <gtest/gtest.h>

#include <regex>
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
    const RunOutput r = RunVelmora({"-b", "brief-case", "-s", "E000", "--max-steps", "20000",
                                    "--trace", trace, "-q", Corpus("buffalo25/buf25.s19")});
    ASSERT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "");
    std::istringstream in(ReadFile(trace));
    const std::regex format(
        "([0-9]+) PC=([0-9A-F]{4}) A=([0-9A-F]{2}) B=[0-9A-F]{2} X=[0-9A-F]{4} Y=[0-9A-F]{4} "
        "SP=[0-9A-F]{4} CCR=[0-9A-F]{2} CYC=([0-9]+)");
    std::string line, printed;
    long lines = 0, lastCycles = -1;
    while (std::getline(in, line)) {
        std::smatch m;
        ASSERT_TRUE(std::regex_match(line, m, format)) << line;
        ++lines;
        EXPECT_EQ(std::stol(m[1]), lines);
        const long cycles = std::stol(m[4]);
        EXPECT_GT(cycles, lastCycles);
        lastCycles = cycles;
        if (lines == 1) {
            EXPECT_EQ(m[2], "E000");
        }
        if (m[2] == "E46A") printed += char(std::stoi(m[3], nullptr, 16));
    }
    EXPECT_EQ(lines, 20000);
    EXPECT_NE(printed.find("BUFFALO 2.5 (ext) - Bit User Fast Friendly Aid to Logical Operation"),
              std::string::npos)
        << printed;
}

}  // namespace
