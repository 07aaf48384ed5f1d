// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-run talking to a program through the serial port.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "RunnerProcess.h"

namespace {

const std::vector<std::string> kBuffalo{"-b", "rug-warrior-expanded", "-s", "E000"};

// The first sixteen data bytes of the S-record file, as the monitor's memory
// dump writes them: "CE 10 0A ...".
std::string FirstBytesOf(const std::string& s19) {
    std::istringstream in(ReadFile(s19));
    std::string line;
    while (std::getline(in, line)) {
        if (line.compare(0, 8, "S123E000") != 0) continue;
        std::string bytes;
        for (size_t i = 0; i < 16; ++i) {
            if (i) bytes += ' ';
            bytes += line.substr(8 + 2 * i, 2);
        }
        return bytes;
    }
    return "";
}

std::vector<std::string> With(std::vector<std::string> args, const std::vector<std::string>& more) {
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A carriage return wakes the monitor after its banner; the memory dump of
// E000-E00F shows the bytes of the file it was loaded from.
TEST(RunnerSci, MonitorAnswersAMemoryDump) {
    const std::string dir = ScratchDir();
    WriteFile(dir + "/in.txt", "\rMD E000 E00F\r");
    const std::string program = Corpus("buffalo25/buf25.s19");
    const Json j =
        RunJson(With(kBuffalo, {"--sci-in", dir + "/in.txt", "--sci-out", dir + "/out.txt",
                                "--max-cycles", "3000000", "--json", program}));
    const std::string out = ReadFile(dir + "/out.txt");
    EXPECT_EQ(j["sci_out"].text, out);
    const size_t banner = out.find("BUFFALO 2.5 (ext) - Bit User Fast Friendly Aid to Logical");
    ASSERT_NE(banner, std::string::npos) << out;
    const size_t prompt = out.find(">", banner);
    ASSERT_NE(prompt, std::string::npos) << out;
    const size_t echo = out.find("MD E000 E00F", prompt);
    ASSERT_NE(echo, std::string::npos) << out;
    const std::string bytes = FirstBytesOf(program);
    ASSERT_EQ(bytes.size(), 47u);
    EXPECT_NE(out.find("E000 " + bytes, echo), std::string::npos) << out;
    EXPECT_EQ(out.substr(out.size() - 1), ">") << "a new prompt after the dump";
}

// "-" writes the serial output to standard output; the report moves to
// standard error. With --json the JSON alone is on standard output and the
// bytes are in its "sci_out", control bytes and the NUL the monitor sends
// after each line feed escaped.
TEST(RunnerSci, OutputToStandardOutputAndEscapedInJson) {
    const std::string program = Corpus("buffalo25/buf25.s19");
    const RunOutput text =
        RunVelmora(With(kBuffalo, {"--sci-out", "-", "--max-cycles", "400000", "--regs", program}));
    ASSERT_EQ(text.status, 3) << text.err;
    EXPECT_EQ(text.out.compare(0, 3, std::string("\r\n\0", 3)), 0);
    EXPECT_NE(text.err.find("stop: max-cycles"), std::string::npos) << text.err;

    const RunOutput r =
        RunVelmora(With(kBuffalo, {"--sci-out", "-", "--max-cycles", "400000", "--json", program}));
    ASSERT_EQ(r.status, 3) << r.err;
    EXPECT_EQ(r.err, "");
    const auto j = ParseJson(r.out);
    ASSERT_TRUE(j) << r.out;
    EXPECT_EQ((*j)["sci_out"].text, text.out);
    EXPECT_NE(r.out.find("\"sci_out\": \"\\r\\n\\u0000BUFFALO"), std::string::npos) << r.out;
}

// A serial output that cannot be written is an error, not a quiet loss.
TEST(RunnerSci, WriteErrorOnTheSerialOutput) {
    const RunOutput r = RunVelmora(With(kBuffalo, {"-q", "--sci-out", "/dev/full", "--max-cycles",
                                                   "400000", Corpus("buffalo25/buf25.s19")}));
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("/dev/full: write error"), std::string::npos) << r.err;
}

std::vector<std::string> Board3(const char* program, std::vector<std::string> args) {
    std::vector<std::string> all{"-b", "rug-warrior-expanded", "-s", "8000", "-q", "--json"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(Program(program));
    return all;
}

// With nothing queued the receiver hears PD0: --pin events a bit time (208
// cycles) apart make 'A' (start, 1 0 0 0 0 0 1 0, stop); a stop bit still
// low at its sample sets FE.
TEST(RunnerSci, PinEventsAreFramesOnRxd) {
    const std::pair<const char*, const char*> cases[] = {{"1@3872", "E041"}, {"1@4300", "E241"}};
    for (const auto& [stop, mem] : cases) {
        const Json j = RunJson(Board3(
            "periph_sci_pin", {"--max-cycles", "6000", "--mem", "9000:9001", "--pin", "PD0=0@2000",
                               "--pin", "PD0=1@2208", "--pin", "PD0=0@2416", "--pin", "PD0=1@3456",
                               "--pin", "PD0=0@3664", "--pin", std::string("PD0=") + stop}));
        EXPECT_EQ(j["mem"].items.at(0)["bytes"].text, mem) << stop;
    }
}

// Paced, a slow reader gets every byte; --sci-unpaced sends them back to back
// and it loses the third to OR, which the second's SCSR shows.
TEST(RunnerSci, UnpacedInputOverrunsASlowReader) {
    const std::string dir = ScratchDir();
    WriteFile(dir + "/in.txt", "abc");
    for (bool unpaced : {false, true}) {
        std::vector<std::string> args{"--max-cycles", "100000",   "--mem",
                                      "9000:9020",    "--sci-in", dir + "/in.txt"};
        if (unpaced) args.push_back("--sci-unpaced");
        const std::string mem =
            RunJson(Board3("periph_sci_slow", args))["mem"].items.at(0)["bytes"].text;
        ASSERT_EQ(mem.size(), 66u);
        const std::string count = mem.substr(64, 2), bytes = mem.substr(32, 6);
        const int second = std::stoi(mem.substr(2, 2), nullptr, 16);
        EXPECT_EQ(count, unpaced ? "02" : "03");
        EXPECT_EQ(bytes, unpaced ? "616200" : "616263");
        EXPECT_EQ(second & 0x08, unpaced ? 0x08 : 0x00) << mem;
    }
}

TEST(RunnerSci, UsageErrors) {
    const std::string program = Corpus("buffalo25/buf25.s19");
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--terminal"}, "--terminal: standard input is not a terminal"},
        {{"--terminal", "--sci-in", "-"}, "--terminal and --sci-in - both read standard input"},
        {{"--terminal", "--sci-out", "-"}, "--terminal and --sci-out - both write standard output"},
        {{"--sci-in"}, "--sci-in: needs a value"},
        {{"--sci-in", "/nonexistent/in"}, "/nonexistent/in: No such file or directory"},
        {{"--sci-in", "/"}, "/: is a directory"},
        {{"--sci-out", "/"}, "/: cannot write: Is a directory"},
        {{"--sci-unpaced"}, "--sci-unpaced needs --sci-in"},
        {{"--sci-unpaced=1"}, "--sci-unpaced: takes no value"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = With(kBuffalo, c.args);
        if (c.args.size() > 1 || c.args[0] != "--sci-in") args.push_back(program);
        const RunOutput r = RunVelmora(args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

}  // namespace
