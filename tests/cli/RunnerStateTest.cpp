// SPDX-License-Identifier: GPL-3.0-or-later
// What velmora-run reports when it stops: registers, memory, stop reasons.
#include <gtest/gtest.h>

#include "RunnerProcess.h"

namespace {

const std::vector<std::string> kRegsProgram{"-b", "rug-warrior-expanded", "-s", "8000",
                                            "-q", Program("cli_regs")};

std::vector<std::string> With(std::vector<std::string> args) {
    args.insert(args.begin(), kRegsProgram.begin(), kRegsProgram.end());
    return args;
}

TEST(RunnerState, RegistersAsText) {
    const RunOutput r = RunVelmora(With({"--break", "8013", "--regs"}));
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string first = r.out.substr(0, r.out.find('\n'));
    EXPECT_EQ(first.rfind("PC=8013 A=A5 B=5A D=A55A X=1234 Y=5678 SP=01F0 CCR=", 0), 0u) << r.out;
    EXPECT_NE(r.out.find(" steps=6\n"), std::string::npos) << r.out;
}

TEST(RunnerState, JsonHoldsEveryRegisterCounterAndRange) {
    const Json start = RunJson(With({"--max-steps", "0", "--json"}));
    const Json j =
        RunJson(With({"--break", "8013", "--json", "--mem", "9000:9001", "--mem", "8013:8014"}));
    ASSERT_EQ(j.kind, Json::Kind::Object);
    EXPECT_EQ(j["stop"].text, "break");
    EXPECT_EQ(j["pc"].number, 0x8013);
    EXPECT_EQ(j["a"].number, 0xA5);
    EXPECT_EQ(j["b"].number, 0x5A);
    EXPECT_EQ(j["d"].number, 0xA55A);
    EXPECT_EQ(j["x"].number, 0x1234);
    EXPECT_EQ(j["y"].number, 0x5678);
    EXPECT_EQ(j["sp"].number, 0x01F0);
    EXPECT_EQ(int(j["ccr"].number) & 0x0E, 0x08);  // N from LDD #0xA55A, Z and V clear
    EXPECT_EQ(j["steps"].number, 6);
    // LDS 3, LDX 3, LDY 4, LDD 3, STD extended 5, LDD 3.
    EXPECT_EQ(j["cycles"].number, start["cycles"].number + 21);
    ASSERT_EQ(j["mem"].items.size(), 2u);
    EXPECT_EQ(j["mem"].items[0]["start"].number, 0x9000);
    EXPECT_EQ(j["mem"].items[0]["bytes"].text, "4849");
    EXPECT_EQ(j["mem"].items[1]["start"].number, 0x8013);
    EXPECT_EQ(j["mem"].items[1]["bytes"].text, "20FE");
    EXPECT_EQ(start["mem"].kind, Json::Kind::Array);
    EXPECT_TRUE(start["mem"].items.empty());
}

TEST(RunnerState, HexDump) {
    const RunOutput r = RunVelmora(With(
        {"--max-steps", "6", "--mem", "9000:9001", "--mem", "8000:8014", "--mem", "FFFE:FFFF"}));
    ASSERT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.out,
              "9000: 48 49" + std::string(14 * 3, ' ') +
                  "  |HI|\n"
                  "8000: 8E 01 F0 CE 12 34 18 CE 56 78 CC 48 49 FD 90 00  |.....4..Vx.HI...|\n"
                  "8010: CC A5 5A 20 FE" +
                  std::string(11 * 3, ' ') +
                  "  |..Z .|\n"
                  "FFFE: 80 00" +
                  std::string(14 * 3, ' ') + "  |..|\n");
}

struct StopCase {
    std::vector<std::string> args;
    const char* stop;
    int steps;
    int pc;
};

class RunnerStop : public testing::TestWithParam<StopCase> {};

TEST_P(RunnerStop, StopsAfterTheRightStep) {
    std::vector<std::string> args = GetParam().args;
    args.push_back("--json");
    const Json j = RunJson(With(args));
    EXPECT_EQ(j["stop"].text, GetParam().stop);
    EXPECT_EQ(j["steps"].number, GetParam().steps);
    EXPECT_EQ(j["pc"].number, GetParam().pc);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, RunnerStop,
    testing::Values(StopCase{{"--break", "8013"}, "break", 6, 0x8013},
                    StopCase{{"--break", "8010", "--break", "800D"}, "break", 4, 0x800D},
                    // The breakpoint is tested after each step, never before the first.
                    StopCase{{"--break", "8000", "--max-steps", "40"}, "max-steps", 40, 0x8013},
                    StopCase{{"--break", "8013", "--max-steps", "6"}, "break", 6, 0x8013},
                    StopCase{{"--max-steps", "4"}, "max-steps", 4, 0x800D},
                    StopCase{{"--max-steps", "0"}, "max-steps", 0, 0x8000},
                    // One step always runs: the count has passed 0 before the first.
                    StopCase{{"--max-cycles", "0"}, "max-cycles", 1, 0x8003}));

TEST(RunnerState, MaxCyclesStopsInTheStepThatReachesIt) {
    for (uint64_t limit : {1000u, 1001u, 1002u, 123457u}) {
        const Json j = RunJson(With({"--max-cycles", std::to_string(limit), "--json"}));
        EXPECT_EQ(j["stop"].text, "max-cycles");
        EXPECT_GE(j["cycles"].number, double(limit));
        EXPECT_LT(j["cycles"].number, double(limit + 3));  // BRA takes 3
    }
    const Json byDefault = RunJson(With({"--json"}));
    EXPECT_EQ(byDefault["stop"].text, "max-cycles");
    EXPECT_GE(byDefault["cycles"].number, 100000000.0);
    EXPECT_LT(byDefault["cycles"].number, 100000003.0);
}

struct BoardCase {
    const char* board;
    const char* start;
    int pc;
};

class RunnerBoard : public testing::TestWithParam<BoardCase> {};

// The start text is read the way the mode dialog reads it (the program at
// 0x8000 misses Brief Case's RAM, hence --force).
TEST_P(RunnerBoard, LoadSetsThePcAsTheWindowDoes) {
    const Json j = RunJson({"-b", GetParam().board, "-s", GetParam().start, "--max-steps", "0",
                            "--force", "--json", Program("cli_regs")});
    EXPECT_EQ(j["pc"].number, GetParam().pc);
}

INSTANTIATE_TEST_SUITE_P(Cases, RunnerBoard,
                         testing::Values(BoardCase{"rug-warrior-expanded", "8000", 0x8000},
                                         BoardCase{"rug-warrior-expanded", "80zz", 0x0080},
                                         BoardCase{"rug-warrior-expanded", "zz", 0x0000},
                                         BoardCase{"rug-warrior-bootstrap", "8000", 0x0000},
                                         BoardCase{"brief-case", "c123", 0xC123},
                                         BoardCase{"brief-case", "0", 0x0000}));

}  // namespace
