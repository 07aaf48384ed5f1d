// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-run on ELF executables: the entry point, symbols on the command
// line, detection by content and the problems of a damaged file.
#include <gtest/gtest.h>

#include <cstring>

#include "RunnerProcess.h"

namespace {

const std::string kTwo = std::string(VELMORA_ELF_DIR) + "/elf_two.elf";
const std::string kRegs = std::string(VELMORA_ELF_DIR) + "/cli_regs.elf";

TEST(RunnerElf, BreakOnASymbolStartingAtTheEntryPoint) {
    const Json j = RunJson({"-b", "rug-warrior-expanded", kTwo, "--break", "done", "--json"});
    EXPECT_EQ(j["stop"].text, "break");
    EXPECT_EQ(j["pc"].number, 0x800E);
    EXPECT_EQ(j["a"].number, 0x33);
    EXPECT_EQ(j["b"].number, 0x11);
    EXPECT_EQ(j["steps"].number, 6);  // from main, not from the first byte

    const RunOutput text = RunVelmora({"-b", "rug-warrior-expanded", kTwo, "--break", "done"});
    ASSERT_EQ(text.status, 0) << text.err;
    EXPECT_NE(text.out.find("start 8003\n"), std::string::npos) << text.out;
    EXPECT_NE(text.out.find("stop: break at PC=800E (done) after 6 steps"), std::string::npos)
        << text.out;
}

TEST(RunnerElf, StartOptionOverridesTheEntryPoint) {
    // From 0x8006 (after LDS): LDX, LDAA, JSR, LDAB, RTS.
    const Json j =
        RunJson({"-b", "rug-warrior-expanded", "-s", "8006", kTwo, "--break", "done", "--json"});
    EXPECT_EQ(j["pc"].number, 0x800E);
    EXPECT_EQ(j["steps"].number, 5);
}

TEST(RunnerElf, SymbolsAndOffsetsInBreakAndMem) {
    const Json j =
        RunJson({"-b", "rug-warrior-expanded", kTwo, "--break", "main+3", "--json", "--mem",
                 "table:table+2", "--mem", "9001:table+$2", "--mem", "done-0x1:800E"});
    EXPECT_EQ(j["pc"].number, 0x8006);
    ASSERT_EQ(j["mem"].items.size(), 3u);
    EXPECT_EQ(j["mem"].items[0]["start"].number, 0x9000);
    EXPECT_EQ(j["mem"].items[0]["bytes"].text, "112233");
    EXPECT_EQ(j["mem"].items[1]["bytes"].text, "2233");
    EXPECT_EQ(j["mem"].items[2]["start"].number, 0x800D);
}

TEST(RunnerElf, BadSymbolsAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    } const cases[] = {
        {{kTwo, "--break", "nowhere"}, "--break: 'nowhere' is not a symbol of "},
        {{kTwo, "--mem", "table:nowhere"}, "--mem: 'nowhere' is not a symbol of "},
        {{kTwo, "--mem", "table+2:table"}, "FROM is above TO"},
        {{kTwo, "--break", "table+10000"},
         "'table+10000' is table (9000) + 10000 = 19000, past FFFF"},
        {{kTwo, "--mem", "table:table+FFFF"},
         "'table+FFFF' is table (9000) + FFFF = 18FFF, past FFFF"},
        {{kTwo, "--mem", "table-9001:table"},
         "'table-9001' is table (9000) - 9001 = -1, below 0000"},
        {{Program("cli_regs"), "--break", "done"}, "has no symbol table"},
        {{kTwo, "--break", "done+"},
         "'done+' is not an address of 1 to 4 hex digits, a symbol or FILE:LINE"},
        {{kTwo, "--mem", "9000-table"}, "FROM:TO"},
    };
    for (const Case& c : cases) {
        // The programs live at 0x8000.
        std::vector<std::string> args = c.args;
        args.insert(args.begin(), {"-b", "rug-warrior-expanded"});
        const RunOutput r = RunVelmora(args);
        EXPECT_EQ(r.status, 2) << c.message << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

TEST(RunnerElf, DetectedByContentNotByName) {
    const std::string dir = ScratchDir();
    const std::string elf = ReadFile(kTwo);
    for (const char* name : {"/program", "/program.s19", "/program.bin"}) {
        WriteFile(dir + name, elf);
        const Json j =
            RunJson({"-b", "rug-warrior-expanded", dir + name, "--break", "done", "--json"});
        EXPECT_EQ(j["pc"].number, 0x800E) << name;
    }
}

TEST(RunnerElf, DamagedFileGivesLineFreeProblemsAndDoesNotRun) {
    const std::string dir = ScratchDir();
    std::string elf = ReadFile(kTwo);
    elf.resize(0x2001);  // the second segment is cut short
    WriteFile(dir + "/cut.elf", elf);
    const RunOutput r = RunVelmora({"-b", "rug-warrior-expanded", dir + "/cut.elf"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir + "/cut.elf: program header 1: segment data runs past the end of "
                               "the file (truncated; not loaded)\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("did not load cleanly"), std::string::npos) << r.err;

    // --force runs what did load. The section headers, and so the symbols,
    // were at the end of the file.
    const Json j = RunJson(
        {"-b", "rug-warrior-expanded", dir + "/cut.elf", "--force", "--break", "800E", "--json"});
    EXPECT_EQ(j["pc"].number, 0x800E);
    const RunOutput named =
        RunVelmora({"-b", "rug-warrior-expanded", dir + "/cut.elf", "--force", "--break", "done"});
    EXPECT_EQ(named.status, 2);
    EXPECT_NE(named.err.find("has no symbol table"), std::string::npos) << named.err;
}

}  // namespace

namespace {

TEST(RunnerElf, TraceNamesTheSourceLineOfEachStep) {
    const std::string dir = ScratchDir();
    const RunOutput r = RunVelmora(
        {"-b", "rug-warrior-expanded", kTwo, "--break", "done", "-q", "--trace", dir + "/t.trace"});
    ASSERT_EQ(r.status, 0) << r.err;
    const std::string trace = ReadFile(dir + "/t.trace");
    // main: LDS, LDX, LDAA, JSR; helper: LDAB, RTS.
    const char* const lines[] = {"elf_two.s:8\n",  "elf_two.s:9\n", "elf_two.s:10\n",
                                 "elf_two.s:11\n", "elf_two.s:5\n", "elf_two.s:6\n"};
    size_t pos = 0;
    for (const char* line : lines) {
        const size_t end = trace.find('\n', pos);
        ASSERT_NE(end, std::string::npos) << trace;
        const std::string row = trace.substr(pos, end + 1 - pos);
        EXPECT_TRUE(row.size() > strlen(line) &&
                    row.compare(row.size() - strlen(line), strlen(line), line) == 0 &&
                    row[row.size() - strlen(line) - 1] == ' ')
            << row;
        pos = end + 1;
    }
    EXPECT_EQ(pos, trace.size());
}

// A compiled-style table, one row per source line of several instructions:
// every instruction names the line it belongs to, not only the first.
TEST(RunnerElf, TraceNamesTheLineOfEveryInstructionOfARow) {
    const std::string dir = ScratchDir();
    const RunOutput r =
        RunVelmora({"-b", "rug-warrior-expanded", std::string(VELMORA_ELF_DIR) + "/elf_lines.elf",
                    "--max-steps", "10", "-q", "--trace", dir + "/t.trace"});
    ASSERT_EQ(r.status, 3) << r.err;
    const std::string trace = ReadFile(dir + "/t.trace");
    // LDS, LDAA (line 3); LDAB, SBA, BNE twice (line 4); BRA (line 7).
    const char* const ends[] = {" LDS #$01F0 lines.c:3", " LDAA #$02 lines.c:3",
                                " LDAB #$01 lines.c:4",  " SBA lines.c:4",
                                " BNE loop lines.c:4",   " LDAB #$01 lines.c:4",
                                " SBA lines.c:4",        " BNE loop lines.c:4",
                                " BRA done lines.c:7",   " BRA done lines.c:7"};
    size_t pos = 0;
    for (const std::string end : ends) {
        const size_t next = trace.find('\n', pos);
        ASSERT_NE(next, std::string::npos) << trace;
        const std::string row = trace.substr(pos, next - pos);
        EXPECT_TRUE(row.ends_with(end)) << row << " / " << end;
        pos = next + 1;
    }
}

}  // namespace
