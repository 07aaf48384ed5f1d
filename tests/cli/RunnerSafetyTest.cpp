// SPDX-License-Identifier: GPL-3.0-or-later
// What velmora-run does with hostile command lines and files: it never
// destroys an input, never hangs on a device, reports every write error and
// never leaves a half-written output in place of an old one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "RunnerProcess.h"

namespace {

int Lines(const std::string& text) {
    return int(std::count(text.begin(), text.end(), '\n'));
}

void ExpectUsageLine(const RunOutput& r, const std::string& mentions, const std::string& what) {
    EXPECT_EQ(r.status, 2) << what;
    EXPECT_EQ(Lines(r.err), 1) << what << ": " << r.err;
    EXPECT_EQ(r.err.rfind("velmora-run: ", 0), 0u) << what << ": " << r.err;
    EXPECT_NE(r.err.find(mentions), std::string::npos) << what << ": " << r.err;
}

TEST(RunnerSafety, AnOutputNamingAnInputOrAnotherOutputIsRefusedBeforeAnythingIsWritten) {
    const std::string dir = ScratchDir();
    const std::string prog = dir + "/sum.s19", link = dir + "/link.s19";
    const std::string original = ReadFile(Program("cli_regs"));
    WriteFile(prog, original);
    ASSERT_EQ(symlink(prog.c_str(), link.c_str()), 0);
    const std::string other = dir + "/out";
    struct Case {
        std::vector<std::string> args;
        const char* mentions;
    } cases[] = {
        {{"--trace", prog, prog}, "is the program"},
        {{"--vcd", prog, prog}, "is the program"},
        {{"--vcd", link, prog}, "is the program"},
        {{"--trace", dir + "/./sum.s19", link}, "is the program"},
        {{"--vcd", other, "--trace", other, prog}, "name the same file"},
        {{"--vcd", other, "--trace", dir + "/../" + dir.substr(dir.rfind('/') + 1) + "/out", prog},
         "name the same file"},
    };
    for (const Case& c : cases) {
        const RunOutput r = RunVelmora(c.args);
        ExpectUsageLine(r, c.mentions, c.args[1]);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(ReadFile(prog), original);
        EXPECT_EQ(Entries(dir), (std::vector<std::string>{"link.s19", "sum.s19"}));
    }
    // Two outputs may share a device that keeps nothing.
    const RunOutput r = RunVelmora({"-q", "-b", "rug-warrior-expanded", "--max-steps", "5", "--vcd",
                                    "/dev/null", "--trace", "/dev/null", prog});
    EXPECT_EQ(r.status, 3) << r.err;
}

TEST(RunnerSafety, AWriteErrorOnAnyOutputGivesStatus2AndOneLine) {
    const std::string prog = Program("cli_regs");
    RunSetup full;
    full.stdoutPath = "/dev/full";
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"--help"},
             {"--version"},
             {"--max-steps", "5", "-b", "rug-warrior-expanded", prog},
             {"--json", "-b", "rug-warrior-expanded", prog}})
        ExpectUsageLine(RunVelmora(args, full), "standard output: write error", args[0]);
    for (const char* option : {"--trace", "--vcd"})
        ExpectUsageLine(RunVelmora({"--max-steps", "500", option, "/dev/full", "-q", "-b",
                                    "rug-warrior-expanded", prog}),
                        "/dev/full: write error", option);
}

// An old trace stays whole when a run is cut short, and no temporary file is
// left beside it; a finished run replaces it.
TEST(RunnerSafety, OutputsReplaceOldFilesOnlyWhenTheRunEnds) {
    const std::string dir = ScratchDir();
    const std::string trace = dir + "/trace.txt", vcd = dir + "/pins.vcd";
    WriteFile(trace, "old trace\n");
    WriteFile(vcd, "old vcd\n");
    RunSetup cut;
    cut.signal = SIGTERM;
    cut.signalAfterMs = 300;
    const RunOutput r =
        RunVelmora({"-q", "-b", "rug-warrior-expanded", "--max-cycles", "100000000000", "--trace",
                    trace, "--vcd", vcd, Program("cli_oc2")},
                   cut);
    EXPECT_EQ(r.signal, SIGTERM);
    EXPECT_EQ(ReadFile(trace), "old trace\n");
    EXPECT_EQ(ReadFile(vcd), "old vcd\n");
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"pins.vcd", "trace.txt"}));

    const RunOutput done = RunVelmora({"-q", "-b", "rug-warrior-expanded", "--max-steps", "20",
                                       "--trace", trace, "--vcd", vcd, Program("cli_oc2")});
    EXPECT_EQ(done.status, 3) << done.err;
    EXPECT_EQ(Lines(ReadFile(trace)), 20);
    EXPECT_EQ(ReadFile(vcd).rfind("$", 0), 0u);
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"pins.vcd", "trace.txt"}));
    struct stat st {};
    ASSERT_EQ(stat(trace.c_str(), &st), 0);
    EXPECT_NE(st.st_mode & 0044, 0u);  // the modes of a plainly created file, not 0600
}

TEST(RunnerSafety, DevicesAndFifosAreRefusedAtOnce) {
    const std::string dir = ScratchDir();
    const std::string fifo = dir + "/prog.s19", link = dir + "/zero.s19";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
    for (const std::string& path : {std::string("/dev/zero"), std::string("/dev/urandom"),
                                    std::string("/dev/full"), fifo, link})
        ExpectUsageLine(RunVelmora({path}), "is not a regular file", path);
}

TEST(RunnerSafety, AFileWithoutS1RecordsIsNotRunUnlessForced) {
    const std::string dir = ScratchDir();
    const std::string text = dir + "/notes.s19";
    WriteFile(text, "just some text\r\nS9030000FC\r\n");
    const RunOutput r = RunVelmora({text});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind("velmora-run: " + text + ": no S1 data records\n", 0), 0u) << r.err;
    const RunOutput forced = RunVelmora({"--force", "-q", "--max-steps", "3", text});
    EXPECT_EQ(forced.status, 3);
}

TEST(RunnerSafety, AnEmptyProgramNameIsAUsageError) {
    ExpectUsageLine(RunVelmora({""}), "the program name is empty", "''");
}

TEST(RunnerSafety, ShortOptionsTakeAnEqualsSignLikeLongOnes) {
    const Json a = RunJson(
        {"-s=800", "-b=rug-warrior-expanded", "--max-steps", "0", "--json", Program("cli_regs")});
    EXPECT_EQ(a["pc"].number, 0x800);
    const Json b = RunJson(
        {"-b=rug-warrior-expanded", "-s=8000", "--max-steps", "0", "--json", Program("cli_regs")});
    EXPECT_EQ(b["pc"].number, 0x8000);
}

// A STOP that nothing can wake ends the run at once with stop "stop"; an XIRQ
// still to come keeps it going.
TEST(RunnerSafety, StopWithNoWakeUpSourceEndsTheRun) {
    const std::string dir = ScratchDir();
    const std::string prog = dir + "/stop.s19";
    // TPA; ANDA #$7F; TAP (S clear, I and X still set from reset); STOP at 8004
    WriteFile(prog, "S108800007847F06CF98\nS9030000FC\n");
    const std::vector<std::string> common{"-b", "rug-warrior-expanded", "-s", "8000", "--json"};
    std::vector<std::string> args = common;
    args.push_back(prog);
    const Json stopped = RunJson(args);
    EXPECT_EQ(stopped["stop"].text, "stop");
    EXPECT_EQ(stopped["steps"].number, 4);
    EXPECT_EQ(stopped["pc"].number, 0x8004);

    args.insert(args.begin(), {"--xirq", "0@1000", "--max-steps", "2000"});
    const Json woken = RunJson(args);
    EXPECT_EQ(woken["stop"].text, "max-steps");
}

}  // namespace
