// SPDX-License-Identifier: GPL-3.0-or-later
// What a run's end tells a script: the exit status of every stop, the JSON
// of every stop and error (read by python3's json module as well), the
// expected and failure texts of the serial port, and the serial output that
// is complete at a stop.
#include <gtest/gtest.h>

#include "RunnerProcess.h"

namespace {

const std::string kHello = std::string(VELMORA_ELF_DIR) + "/cli_hello.elf";
const std::vector<std::string> kBoard{"-b", "rug-warrior-expanded", "--json"};

std::vector<std::string> Args(std::vector<std::string> more) {
    std::vector<std::string> all = kBoard;
    all.insert(all.end(), more.begin(), more.end());
    return all;
}

// A branch to itself at 0x8000, the second record's checksum wrong.
std::string BadS19() {
    const std::string path = ScratchDir() + "/bad.s19";
    WriteFile(path, "S00600004844521B\nS105800020FE00\nS9030000FC\n");
    return path;
}

// TPA; ANDA #$7F; TAP (S clear, I and X still set); STOP at 8004.
std::string StopForGood() {
    const std::string path = ScratchDir() + "/stop.s19";
    WriteFile(path, "S108800007847F06CF98\nS9030000FC\n");
    return path;
}

struct OutcomeCase {
    const char* name;
    std::vector<std::string> args;
    const char* stop;
    int status;
};

class RunnerOutcome : public testing::TestWithParam<OutcomeCase> {};

TEST_P(RunnerOutcome, JsonOfEveryStopParsesAndTheStatusFollowsTheStop) {
    const RunOutput r = RunVelmora(GetParam().args);
    EXPECT_EQ(r.status, GetParam().status) << r.out << r.err;
    std::string why;
    EXPECT_TRUE(PythonReadsJson(r.out, why)) << why << r.out;
    const auto j = ParseJson(r.out);
    ASSERT_TRUE(j) << r.out;
    EXPECT_EQ((*j)["stop"].text, GetParam().stop) << r.out;
    if ((*j)["stop"].text != "load-error") {
        EXPECT_EQ(StatusOfStop(*j), r.status) << r.out;
    }
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << "one line: " << r.out;
}

INSTANTIATE_TEST_SUITE_P(
    Stops, RunnerOutcome,
    testing::Values(
        OutcomeCase{"Break", Args({"--break", "done", kHello}), "break", 0},
        OutcomeCase{"Watch", Args({"--watch", "102f", kHello}), "watch", 0},
        OutcomeCase{"Return",
                    Args({"-s", "helper", "--set", "SP=01F0", "--until-return",
                          std::string(VELMORA_ELF_DIR) + "/elf_two.elf"}),
                    "return", 0},
        OutcomeCase{"Expect", Args({"--expect-sci", "Hello", "--expect-sci", "HC11\\r\\n", kHello}),
                    "expect", 0},
        OutcomeCase{"Reset",
                    Args({"-s", "8000", "--config", "08", "--stop-on-reset", Program("cli_cop")}),
                    "reset", 0},
        OutcomeCase{"Stop", Args({"-s", "8000", StopForGood()}), "stop", 0},
        OutcomeCase{"FailText", Args({"-s", "failing", "--fail-sci", "FAIL", kHello}), "fail-text",
                    3},
        OutcomeCase{"MaxCycles", Args({"--max-cycles", "1000", kHello}), "max-cycles", 3},
        OutcomeCase{"MaxSteps", Args({"--max-steps", "10", kHello}), "max-steps", 3},
        // A stop the user asked for, but an expected text never came.
        OutcomeCase{"ExpectMissing", Args({"--break", "done", "--expect-sci", "Bye", kHello}),
                    "break", 3},
        OutcomeCase{"FailTextAfterTheStop",
                    Args({"-s", "failing", "--break", "done", "--fail-sci", "\\r\\n", kHello}),
                    "break", 3},
        OutcomeCase{"WriteError",
                    Args({"--trace", "/dev/full", "--max-cycles", "20000000", kHello}),
                    "write-error", 2},
        OutcomeCase{"LoadError", Args({"-s", "8000", BadS19()}), "load-error", 1},
        OutcomeCase{"Unreadable", Args({"/nonexistent/prog.s19"}), "load-error", 2},
        OutcomeCase{"NoSuchSymbol", Args({"--break", "nowhere", kHello}), "error", 2},
        OutcomeCase{"NoSuchLine", Args({"--break", "other.s:3", kHello}), "error", 2},
        // A symbol that is not UTF-8 in the stop detail.
        OutcomeCase{"Latin1Symbol",
                    Args({"--break", "8001", std::string(VELMORA_PROGRAM_DIR) + "/cli_latin1.elf"}),
                    "break", 0}),
    [](const testing::TestParamInfo<OutcomeCase>& info) { return info.param.name; });

TEST(RunnerOutcome, TextThatIsNotUtf8IsEscapedInTheStopDetail) {
    const RunOutput r =
        RunVelmora(Args({"--break", "8001", std::string(VELMORA_PROGRAM_DIR) + "/cli_latin1.elf"}));
    EXPECT_NE(r.out.find("\"stop_detail\": \"Breakpoint 1 at 8001 (caf\\u00E9)\""),
              std::string::npos)
        << r.out;
}

TEST(RunnerOutcome, LoadErrorListsEveryProblemWithItsLine) {
    const RunOutput r = RunVelmora(Args({"-s", "8000", BadS19()}));
    const auto j = ParseJson(r.out);
    ASSERT_TRUE(j) << r.out;
    ASSERT_EQ((*j)["problems"].items.size(), 1u) << r.out;
    EXPECT_EQ((*j)["problems"].items[0]["line"].number, 2);
    EXPECT_EQ((*j)["problems"].items[0]["message"].text, "checksum mismatch (record loaded)");
    EXPECT_NE(r.err.find("velmora-run: "), std::string::npos) << r.err;
}

// The program stops at `done` right after it handed the last two characters
// to the transmitter: they still go out, while the registers, cycles and
// steps stay those of the stop.
TEST(RunnerOutcome, SerialOutputIsCompleteAtTheStop) {
    const std::string dir = ScratchDir();
    const Json j = RunJson(Args({"--break", "done", "--sci-out", dir + "/out.txt", kHello}));
    EXPECT_EQ(j["sci_out"].text, "Hello, HC11\r\n");
    EXPECT_EQ(ReadFile(dir + "/out.txt"), "Hello, HC11\r\n");
    EXPECT_EQ(j["pc"].number, Label("cli_hello", "done"));
    // 13 frames of 2080 cycles are more than the run took to its stop.
    EXPECT_LT(j["cycles"].number, 13 * 2080);
    const Json steps =
        RunJson(Args({"--max-steps", std::to_string(int(j["steps"].number)), kHello}));
    EXPECT_EQ(steps["cycles"].number, j["cycles"].number);
    EXPECT_EQ(steps["sci_out"].text, "Hello, HC11\r\n");
}

// The expected texts are matched in order, each after the end of the one
// before; the stop comes in the step that sent the last one.
TEST(RunnerOutcome, ExpectedTextsInOrderAndFailureTexts) {
    const Json both = RunJson(Args({"--expect-sci", "He", "--expect-sci", "llo", kHello}));
    EXPECT_EQ(both["stop"].text, "expect");
    EXPECT_EQ(both["sci_out"].text.substr(0, 5), "Hello");
    // "l" twice: the second must come after the first, then "e" never
    // comes again.
    const Json order = RunJson(Args({"--expect-sci", "l", "--expect-sci", "l", "--expect-sci", "e",
                                     "--max-cycles", "60000", kHello}));
    EXPECT_EQ(order["stop"].text, "max-cycles");
    EXPECT_EQ(order["expect_pending"].number, 1);
    // Escapes: \x0d\012 is CR LF; the detail shows the text as typed.
    const Json escaped = RunJson(Args({"--expect-sci", "C11\\x0d\\012", kHello}));
    EXPECT_EQ(escaped["stop"].text, "expect");
    EXPECT_EQ(escaped["stop_detail"].text, "Expected text \"C11\\r\\n\" sent");
    // A failure text stops the run at once, even before an expected one.
    const Json failed =
        RunJson(Args({"-s", "failing", "--expect-sci", "\\n", "--fail-sci", "AI", kHello}));
    EXPECT_EQ(failed["stop"].text, "fail-text");
    EXPECT_EQ(failed["sci_out"].text.substr(0, 2), "FA");
    for (const char* bad : {"abc\\", "\\q", "\\x", "\\400", ""}) {
        const RunOutput r = RunVelmora(Args({"--expect-sci", bad, kHello}));
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("--expect-sci"), std::string::npos) << r.err;
    }
}

TEST(RunnerOutcome, TextReportSaysWhatWasNotSent) {
    const RunOutput r = RunVelmora(
        {"-b", "rug-warrior-expanded", "--break", "done", "--expect-sci", "Bye", kHello});
    EXPECT_EQ(r.status, 3);
    EXPECT_NE(r.out.find("expected text not sent: 1 of 1"), std::string::npos) << r.out;
}

}  // namespace
