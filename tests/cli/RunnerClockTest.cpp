// SPDX-License-Identifier: GPL-3.0-or-later
// One count of cycles across the chip's own resets: the cycle limit and the
// line events of a run that resets itself thousands of times fall on the
// cycles the report and the VCD count.
#include <gtest/gtest.h>

#include <string>

#include "RunnerProcess.h"

namespace {

// The time of the VCD's first value change `change` ("1!": wire ! to 1).
long long FirstChange(const std::string& vcd, const std::string& change) {
    long long time = -1;
    size_t at = vcd.find("$enddefinitions");
    while ((at = vcd.find('\n', at)) != std::string::npos) {
        ++at;
        if (vcd.compare(at, 1, "#") == 0) time = std::stoll(vcd.substr(at + 1));
        if (vcd.compare(at, change.size() + 1, change + "\n") == 0) return time;
    }
    return -1;
}

// The program stops the clock with the clock monitor on: a reset every 20
// cycles or so, each of which once lost two cycles of the limit's count.
TEST(RunnerClock, LimitsAndEventsKeepTheirCyclesAcrossChipResets) {
    const std::string vcd = ScratchDir() + "/pins.vcd";
    const Json j =
        RunJson({"-b", "rug-warrior-expanded", "-s", "8000", "-q", "--json", "--max-cycles",
                 "1000000", "--pin", "PA0=1@500000", "--vcd", vcd, Program("cli_cme")});
    EXPECT_GT(j["resets"].number, 40000);
    EXPECT_GE(j["cycles"].number, 1000000);
    EXPECT_LT(j["cycles"].number, 1000000 + 30);
    const std::string text = ReadFile(vcd);
    // PA0 is the first wire; the times are in nanoseconds, 500 a cycle.
    const long long rise = FirstChange(text, "1!");
    EXPECT_GE(rise, 500000 * 500LL) << text.substr(0, 2000);
    EXPECT_LT(rise, (500000 + 30) * 500LL);
}

}  // namespace
