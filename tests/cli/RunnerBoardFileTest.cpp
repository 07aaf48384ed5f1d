// SPDX-License-Identifier: GPL-3.0-or-later
// Board files through velmora-run: the chip variants told apart by a probe
// program, BUFFALO on the EVBU, broken board files, loads where a board has
// no memory, and --list-boards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "RunnerProcess.h"

namespace {

// A scratch directory that goes when the test ends.
struct CScratch {
    const std::string dir = ScratchDir();
    ~CScratch() {
        std::error_code ec;
        std::filesystem::remove_all(dir, ec);
    }
};

// RAM for the probe at 0x4000 and for vectors at 0xFF00, under whatever the
// chip itself has there.
const char* const kProbeBoard = R"(name = "Probe board"
chip = "E9"
mode = "expanded"
[[memory]]
kind = "ram"
from = 0x4000
to = 0x4FFF
[[memory]]
kind = "ram"
from = 0xFF00
to = 0xFFFF
)";

struct VariantCase {
    const char* chip;
    const char* config;  // --config, or null for the variant's own
    const char* found;   // the probe's bytes C0..CA (see programs/variants/probe.s)
};

const VariantCase kVariants[] = {
    //                   0100 0200 E000 D000 9000 B600 F800 5800 BPROT PACTL CONFIG
    {"A0", nullptr, "00 00 00 00 00 00 00 00 00 00 0C"},
    {"A1", nullptr, "00 00 00 00 00 FF 00 00 00 00 0D"},
    {"A8", nullptr, "00 00 FF 00 00 FF FF 00 00 00 0F"},
    {"E0", nullptr, "5A 00 00 00 00 00 00 00 1F 04 0C"},
    {"E1", nullptr, "5A 00 00 00 00 FF 00 00 1F 04 0D"},
    {"E9", nullptr, "5A 00 FF FF 00 FF FF 00 1F 04 0F"},
    {"E20", nullptr, "5A 5A FF FF FF FF FF 00 1F 04 0F"},
    {"E2", nullptr, "00 00 00 00 00 00 FF 00 1F 04 FF"},
    {"E2", "5F", "00 00 00 00 00 00 00 FF 1F 04 5F"},  // EEPROM moved to 0x5800 by CONFIG
};

TEST(RunnerBoardFile, EachVariantShowsItsOwnMemoriesAndRegisters) {
    const CScratch scratch;
    const std::string& dir = scratch.dir;
    WriteFile(dir + "/probe.toml", kProbeBoard);
    for (const VariantCase& c : kVariants) {
        SCOPED_TRACE(c.chip);
        std::vector<std::string> args = {"--board",     dir + "/probe.toml",
                                         "--chip",      c.chip,
                                         "--max-steps", "60",
                                         "--json",      "--mem",
                                         "C0:CA"};
        if (c.config) args.insert(args.end(), {"--config", c.config});
        args.push_back(Program("variant_probe"));
        const Json j = RunJson(args);
        std::string found = c.found;
        std::erase(found, ' ');
        EXPECT_EQ(j["mem"].items[0]["bytes"].text, found);
        EXPECT_EQ(j["board"].text, "Probe board");
        EXPECT_EQ(j["chip"].text, c.chip);
    }
}

TEST(RunnerBoardFile, BuffaloStartsOnTheEvbuAndDumpsMemory) {
    const CScratch scratch;
    const std::string& dir = scratch.dir;
    std::string evbu = ReadFile(VELMORA_BOARDS_DIR "/evbu.toml");
    const std::string image = "rom_image = \"buffalo.s19\"";
    ASSERT_NE(evbu.find(image), std::string::npos);
    evbu.replace(evbu.find(image), image.size(),
                 "rom_image = \"" + Corpus("buffalo25/buf25.s19") + "\"");
    WriteFile(dir + "/evbu.toml", evbu);
    WriteFile(dir + "/in.txt", "\rMD 0100 010F\r");
    WriteFile(dir + "/data.s19", "S1040100A555\n");  // a byte in RAM to see
    // PE0 low: BUFFALO's reset goes on to its prompt instead of the EEPROM.
    const RunOutput r =
        RunVelmora({"--board", dir + "/evbu.toml", "--pin", "PE0=0@0", "--sci-in", dir + "/in.txt",
                    "--sci-out", dir + "/out.txt", "--max-cycles", "3000000", dir + "/data.s19"});
    EXPECT_EQ(r.status, 3) << r.err;  // the cycle limit
    EXPECT_NE(r.out.find("loaded " + dir + "/data.s19: EVBU (MC68HC11E9), start E000"),
              std::string::npos)
        << r.out;
    const std::string out = ReadFile(dir + "/out.txt");
    EXPECT_NE(out.find("BUFFALO 2.5"), std::string::npos) << out;
    EXPECT_NE(out.find(">MD 0100 010F"), std::string::npos) << out;
    EXPECT_NE(out.find("0100 A5 00 00"), std::string::npos) << out;
    EXPECT_EQ(out.back(), '>') << out;  // the prompt again
}

// A start address given with the monitor's board leaves the ROM's reset
// vector alone: BUFFALO still starts.
TEST(RunnerBoardFile, AStartAddressDoesNotOverwriteTheMonitorsVector) {
    const CScratch scratch;
    const std::string& dir = scratch.dir;
    WriteFile(dir + "/evbu.toml",
              "name = \"EVBU\"\nchip = \"E9\"\nmode = \"single-chip\"\n"
              "rom_image = \"" +
                  Corpus("buffalo25/buf25.s19") + "\"\n");
    WriteFile(dir + "/data.s19", "S1040100A555\n");
    const Json j = RunJson({"--board", dir + "/evbu.toml", "-s", "0", "--max-steps", "0", "--json",
                            dir + "/data.s19"});
    EXPECT_EQ(j["pc"].number, 0xE000);
}

TEST(RunnerBoardFile, TheShippedEvbuAsksForItsRomImage) {
    const RunOutput r =
        RunVelmora({"--board", VELMORA_BOARDS_DIR "/evbu.toml", Program("cli_regs")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(r.err.find("evbu.toml:"), std::string::npos) << r.err;
    EXPECT_NE(r.err.find("image 'buffalo.s19'"), std::string::npos) << r.err;
}

struct BrokenCase {
    const char* text;
    const char* where;    // ":LINE:COLUMN: "
    const char* message;  // part of the message
};

const BrokenCase kBroken[] = {
    {"name = \"B\"\nchip = \"E9\nmode = \"expanded\"\n", ":2:", ""},  // bad TOML
    {"name = \"B\"\nchip = \"E9\"\nmode = \"expanded\"\ncolour = 1\n",
     ":4:1: ", "unknown key 'colour'"},
    {"name = \"B\"\nchip = \"F1\"\nmode = \"expanded\"\n", ":2:8: ", "unknown chip 'F1'"},
    {"name = \"B\"\nchip = \"E9\"\nmode = \"expanded\"\n[[memory]]\nkind = \"ram\"\nfrom = "
     "0x8000\nto = 0xFFFF\n[[memory]]\nkind = \"ram\"\nfrom = 0xC000\nto = 0xC0FF\n",
     ":8:1: ", "memory C000-C0FF overlaps memory 8000-FFFF of line 4"},
    {"name = \"B\"\nchip = \"E9\"\nmode = \"expanded\"\n[[memory]]\nkind = \"rom\"\nfrom = "
     "0xE000\nto = 0xFFFF\nimage = \"nowhere.s19\"\n",
     ":8:9: ", "image 'nowhere.s19'"},
    {"name = \"B\"\nchip = \"E9\"\nmode = \"turbo\"\n", ":3:8: ", "unknown mode 'turbo'"},
    // A character outside ASCII, which the TOML reader may test for
    // whitespace (found by the fuzzer), even in a comment.
    {"0hipp =\xC7\xBE=", ":1:8: ", "a character outside ASCII (a board file is ASCII text)"},
    {"name = \"B\" # Caf\xC3\xA9\n", ":1:17: ", "a character outside ASCII"},
    {"name = \"B\"\nchip = \"E9\"\nmode = \"expanded\"\n[[memory]]\nkind = \"ram\"\nfrom = "
     "0x8000\nto = 0x10000\n",
     ":7:6: ", "'to' must be within 0x0..0xFFFF"},
};

TEST(RunnerBoardFile, ABrokenBoardFileIsRefusedWithItsPlaceAndNothingRuns) {
    const CScratch scratch;
    const std::string& dir = scratch.dir;
    for (const BrokenCase& c : kBroken) {
        SCOPED_TRACE(c.text);
        const std::string file = dir + "/broken.toml";
        WriteFile(file, c.text);
        const RunOutput r = RunVelmora({"--board", file, "--regs", Program("cli_regs")});
        EXPECT_EQ(r.status, 2);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err.rfind("velmora-run: --board: " + file + c.where, 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

TEST(RunnerBoardFile, ALoadWhereTheBoardHasNoMemoryNamesTheRangeAndTheBoardsThatHoldIt) {
    const CScratch scratch;
    const std::string& dir = scratch.dir;
    // Two bytes at 0x8000, one at 0x9000; 0xC000 is Brief Case's RAM.
    WriteFile(dir + "/p.s19", "S1058000010277\nS10490000368\nS104C000013A\n");
    const RunOutput r = RunVelmora({"-q", dir + "/p.s19"});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find(dir + "/p.s19: 8000-8001: no memory there on Brief Case (memory there on "
                               "Rug Warrior Bootstrap, Rug Warrior Expanded)\n"),
              std::string::npos)
        << r.err;
    EXPECT_NE(r.err.find("9000: no memory there on Brief Case"), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("C000"), std::string::npos) << r.err;
    // Run, to the step limit (status 3), with --force or on a board that holds it.
    EXPECT_EQ(RunVelmora({"-q", "--force", "--max-steps", "1", dir + "/p.s19"}).status, 3);
    EXPECT_EQ(
        RunVelmora({"-q", "-b", "rug-warrior-expanded", "--max-steps", "1", dir + "/p.s19"}).status,
        3);
}

TEST(RunnerBoardFile, BoardsAreFoundByNameInTheConfigDirectory) {
    const CScratch scratch;
    const std::string& home = scratch.dir;
    const std::string dir = home + "/velmora/boards";
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
    WriteFile(dir + "/probe.toml", kProbeBoard);
    WriteFile(dir + "/broken.toml", "name = 1\n");
    const char* old = std::getenv("XDG_CONFIG_HOME");
    const std::string saved = old ? old : "";
    setenv("XDG_CONFIG_HOME", home.c_str(), 1);
    const RunOutput list = RunVelmora({"--list-boards"});
    const Json byName = RunJson({"--board", "Probe board", "--max-steps", "60", "--json", "--mem",
                                 "C0:C0", Program("variant_probe")});
    const Json byStem =
        RunJson({"--board", "probe", "--max-steps", "0", "--json", Program("variant_probe")});
    const RunOutput unknown = RunVelmora({"--board", "nosuch", Program("variant_probe")});
    if (old)
        setenv("XDG_CONFIG_HOME", saved.c_str(), 1);
    else
        unsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(list.status, 0);
    EXPECT_EQ(list.out.rfind("Brief Case: 68HC11 (built-in boards), expanded mode, built-in\n", 0),
              0u)
        << list.out;
    EXPECT_NE(list.out.find("Probe board: MC68HC11E9, expanded mode, " + dir + "/probe.toml\n"),
              std::string::npos)
        << list.out;
    EXPECT_NE(list.err.find(dir + "/broken.toml:1:8: 'name' must be a string"), std::string::npos)
        << list.err;
    EXPECT_EQ(byName["mem"].items[0]["bytes"].text, "5A");
    EXPECT_EQ(byStem["board"].text, "Probe board");
    EXPECT_EQ(unknown.status, 2);
    EXPECT_NE(unknown.err.find("unknown board 'nosuch' (Brief Case, Rug Warrior Bootstrap, "
                               "Rug Warrior Expanded, Probe board"),
              std::string::npos)
        << unknown.err;
}

}  // namespace
