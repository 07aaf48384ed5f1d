// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-run's command line as scripts write it: prefixes and bundles,
// registers and symbols, source lines, "-" for every stream, write errors
// and the trace's limit.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>

#include "RunnerProcess.h"

namespace {

const std::string kHello = std::string(VELMORA_ELF_DIR) + "/cli_hello.elf";
const std::string kHelloS19 = Program("cli_hello");

int Lines(const std::string& text) {
    return int(std::count(text.begin(), text.end(), '\n'));
}

// The line of the source file that holds `text`.
int SourceLine(const char* text) {
    std::ifstream in(std::string(VELMORA_SOURCE_DIR) + "/tests/programs/cli_hello.s");
    std::string line;
    for (int n = 1; std::getline(in, line); ++n)
        if (line.find(text) != std::string::npos) return n;
    ADD_FAILURE() << "no line with " << text;
    return 0;
}

TEST(RunnerCommandLine, PrefixesAndBundledShortOptions) {
    const Json j = RunJson({"-qb", "rug-warrior-expanded", "--max-c", "10", "--js", "--brea=done",
                            "--sta=failing", kHello});
    EXPECT_EQ(j["stop"].text, "max-cycles");
    EXPECT_GE(j["cycles"].number, 10);
    const Json equals =
        RunJson({"-qs=8000", "--json", "-b=rug-warrior-expanded", "--max-steps", "0", kHelloS19});
    EXPECT_EQ(equals["pc"].number, 0x8000);

    struct Case {
        std::vector<std::string> args;
        const char* message;
    } const cases[] = {
        {{"--ma", "5", kHello}, "option '--ma' is ambiguous (--max-cycles, --max-steps)"},
        {{"--s", "8000", kHello}, "is ambiguous"},
        {{"-qz", kHello}, "unknown option '-z'"},
        {{"--bogus=1", kHello}, "unknown option '--bogus'"},
        {{"-q", "--json=yes", kHello}, "--json: takes no value"},
        {{kHello, "-qb"}, "-b: needs a value"},
        {{kHello, "--max-st"}, "--max-steps: needs a value"},
    };
    for (const Case& c : cases) {
        const RunOutput r = RunVelmora(c.args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_EQ(r.err.rfind("velmora-run: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_EQ(Lines(r.err), 1) << r.err;
    }
}

TEST(RunnerCommandLine, SetGivesRegistersTheirValuesBeforeTheFirstStep) {
    const Json j = RunJson({"-b",         "rug-warrior-expanded",
                            "--json",     "--max-steps",
                            "0",          "--set",
                            "a=12",       "--set",
                            "B=0x34",     "--set",
                            "X=done",     "--set",
                            "Y=FFFF",     "--set",
                            "SP=01ff",    "--set",
                            "CCR=C0",     "--set",
                            "PC=failing", kHello});
    EXPECT_EQ(j["a"].number, 0x12);
    EXPECT_EQ(j["b"].number, 0x34);
    EXPECT_EQ(j["d"].number, 0x1234);
    EXPECT_EQ(j["x"].number, Label("cli_hello", "done"));
    EXPECT_EQ(j["y"].number, 0xFFFF);
    EXPECT_EQ(j["sp"].number, 0x01FF);
    EXPECT_EQ(j["ccr"].number, 0xC0);
    EXPECT_EQ(j["pc"].number, Label("cli_hello", "failing"));
    // D sets both halves; the run goes on from the PC that was set.
    const Json d = RunJson({"-b", "rug-warrior-expanded", "--json", "--set", "D=BEEF", "--set",
                            "PC=failing", "--expect-sci", "FAIL", kHello});
    EXPECT_EQ(d["stop"].text, "expect");
    const Json once = RunJson(
        {"-b", "rug-warrior-expanded", "--json", "--max-steps", "0", "--set", "D=BEEF", kHello});
    EXPECT_EQ(once["a"].number, 0xBE);
    EXPECT_EQ(once["b"].number, 0xEF);

    for (const char* bad : {"A=100", "Q=1", "SP", "X=12345", "SP=nowhere", "CCR=done"}) {
        const RunOutput r = RunVelmora({"-b", "rug-warrior-expanded", "--set", bad, kHello});
        EXPECT_EQ(r.status, 2) << bad;
        EXPECT_NE(r.err.find("--set"), std::string::npos) << r.err;
    }
}

TEST(RunnerCommandLine, StartTakesASymbol) {
    const Json j = RunJson({"-b", "rug-warrior-expanded", "--json", "-s", "failing", "--expect-sci",
                            "\\r\\n", kHello});
    EXPECT_EQ(j["sci_out"].text, "FAIL\r\n");
    // A symbol no table has is an error, not a start at 0000.
    const std::pair<std::string, const char*> cases[] = {
        {kHelloS19, "--start: 'main' names a symbol, but"},
        {kHello, "--start: 'main' is not a symbol of"}};
    for (const auto& [program, message] : cases) {
        const RunOutput r = RunVelmora({"-s", "main", program});
        EXPECT_EQ(r.status, 2) << program;
        EXPECT_NE(r.err.find(message), std::string::npos) << r.err;
        EXPECT_EQ(r.out, "");
    }
}

TEST(RunnerCommandLine, BreakOnASourceLine) {
    const uint16_t done = Label("cli_hello", "done");
    const int line = SourceLine("done:   bra");
    const std::string source = std::string(VELMORA_SOURCE_DIR) + "/tests/programs/cli_hello.s";
    // The file by its name, by its whole path, and a comment line just above
    // the code, which moves to the next line with code.
    for (const std::string& at :
         {"cli_hello.s:" + std::to_string(line), source + ":" + std::to_string(line),
          "programs/cli_hello.s:" + std::to_string(SourceLine("; the end"))}) {
        const Json j = RunJson({"-b", "rug-warrior-expanded", "--json", "--break", at, kHello});
        EXPECT_EQ(j["stop"].text, "break") << at;
        EXPECT_EQ(j["pc"].number, done) << at;
    }
    struct Case {
        std::string at;
        std::string program;
        const char* message;
    } const cases[] = {
        {"cli_hello.s:9999", kHello, "has no code at line 9999 or after it"},
        {"hello.s:10", kHello, "hello.s is not a source file of"},
        {"cli_hello.s:10", kHelloS19, "has no line table"},
        {"cli_hello.s:0", kHello, "is not an address"},
    };
    for (const Case& c : cases) {
        const RunOutput r = RunVelmora({"-b", "rug-warrior-expanded", "--break", c.at, c.program});
        EXPECT_EQ(r.status, 2) << c.at;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// "-": the program from standard input; the trace and the VCD to standard
// output, the text report then on standard error. Two streams on one file
// descriptor are refused.
TEST(RunnerCommandLine, DashForEveryStream) {
    const std::string dir = ScratchDir();
    WriteFile(dir + "/prog.s19", ReadFile(kHelloS19));
    RunSetup fromStdin;
    fromStdin.stdinPath = dir + "/prog.s19";
    const RunOutput in = RunVelmora(
        {"-b", "rug-warrior-expanded", "-s", "8000", "--json", "--break", "8029", "-"}, fromStdin);
    EXPECT_EQ(in.status, 0) << in.err;
    const auto j = ParseJson(in.out);
    ASSERT_TRUE(j) << in.out;
    EXPECT_EQ((*j)["sci_out"].text, "Hello, HC11\r\n");

    const RunOutput trace =
        RunVelmora({"-b", "rug-warrior-expanded", "--max-steps", "3", "--trace", "-", kHello});
    EXPECT_EQ(trace.status, 3);
    EXPECT_EQ(Lines(trace.out), 3) << trace.out;
    EXPECT_EQ(trace.out.rfind("1 PC=8000 ", 0), 0u) << trace.out;
    EXPECT_NE(trace.err.find("stop: max-steps"), std::string::npos) << trace.err;
    EXPECT_FALSE(std::ifstream("-").good());

    const RunOutput vcd = RunVelmora(
        {"-b", "rug-warrior-expanded", "-q", "--max-cycles", "100", "--vcd", "-", kHello});
    EXPECT_EQ(vcd.status, 3);
    EXPECT_EQ(vcd.out.rfind("$date", 0), 0u) << vcd.out;

    struct Case {
        std::vector<std::string> args;
        const char* message;
    } const cases[] = {
        {{"--trace", "-", "--vcd", "-"}, "--trace - and --vcd - both write standard output"},
        {{"--json", "--trace", "-"}, "--json and --trace - both write standard output"},
        {{"--sci-out", "-", "--vcd", "-"}, "--vcd - and --sci-out - both write standard output"},
        {{"--sci-in", "-"}, "the program - and --sci-in - both read standard input"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back("-");
        const RunOutput r = RunVelmora(args, fromStdin);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// The first write error of any output ends the run at once: status 2, one
// line naming the output, and the run far from its cycle limit.
TEST(RunnerCommandLine, WriteErrorEndsTheRunAtOnce) {
    struct Case {
        std::vector<std::string> args;
        bool stdoutFull;
        const char* named;
    } const cases[] = {
        {{"--trace", "/dev/full", kHello}, false, "/dev/full: write error"},
        {{"--vcd", "/dev/full", Program("pins_square")}, false, "/dev/full: write error"},
        {{"--sci-out", "-", kHello}, true, "standard output: write error"},
        {{"--trace", "-", kHello}, true, "standard output: write error"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"-b", "rug-warrior-expanded", "-s",         "8000",
                                      "-q", "--max-cycles",         "40000000000"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        RunSetup setup;
        if (c.stdoutFull) setup.stdoutPath = "/dev/full";
        const auto start = std::chrono::steady_clock::now();
        const RunOutput r = RunVelmora(args, setup);
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(r.status, 2) << c.named;
        EXPECT_EQ(r.err.rfind("velmora-run: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.named), std::string::npos) << r.err;
        EXPECT_EQ(Lines(r.err), 1) << r.err;
        // 40 G cycles would take minutes.
        EXPECT_LT(seconds, 10) << c.named;
    }
    // With --json the report says so.
    const Json j = RunJson({"-b", "rug-warrior-expanded", "--json", "--max-cycles", "40000000000",
                            "--trace", "/dev/full", kHello});
    EXPECT_EQ(j["stop"].text, "write-error");
    EXPECT_LT(j["cycles"].number, 1e8);
}

TEST(RunnerCommandLine, TraceLimitEndsTheTraceNotTheRun) {
    const std::string dir = ScratchDir();
    const Json j = RunJson({"-b", "rug-warrior-expanded", "--json", "--break", "done", "--trace",
                            dir + "/t.txt", "--trace-limit", "5", kHello});
    EXPECT_EQ(j["stop"].text, "break");
    EXPECT_GT(j["steps"].number, 100);
    const std::string t = ReadFile(dir + "/t.txt");
    EXPECT_EQ(Lines(t), 6) << t;
    EXPECT_EQ(t.substr(t.rfind('\n', t.size() - 2) + 1),
              "trace limit of 5 lines reached (--trace-limit); the run went on untraced\n");
    // 0: no limit.
    const Json all = RunJson({"-b", "rug-warrior-expanded", "--json", "--max-steps", "2000",
                              "--trace", dir + "/all.txt", "--trace-limit", "0", kHello});
    EXPECT_EQ(Lines(ReadFile(dir + "/all.txt")), 2000);
}

}  // namespace
