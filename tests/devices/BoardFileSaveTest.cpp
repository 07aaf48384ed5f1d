// SPDX-License-Identifier: GPL-3.0-or-later
// A board written as a board file reads back as the same board, and a save
// that fails leaves the file there as it was.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "program/BoardFile.h"
#include "program/BoardFileWriter.h"

namespace {

namespace fs = std::filesystem;

struct TempDir {
    TempDir() {
        std::string t = (fs::temp_directory_path() / "velmora-save-XXXXXX").string();
        path = ::mkdtemp(t.data()) ? t : std::string();
    }
    ~TempDir() {
        std::error_code ec;
        if (!path.empty()) fs::remove_all(path, ec);
    }
    std::string File(const char* name) const { return path + "/" + name; }
    std::string path;
};

void Write(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}
std::string Slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void ExpectSameBoard(const SBoardDescription& a, const SBoardDescription& b) {
    EXPECT_EQ(a.name, b.name);
    EXPECT_EQ(a.chip, b.chip);
    EXPECT_EQ(a.mode, b.mode);
    EXPECT_EQ(a.config, b.config);
    EXPECT_EQ(a.start, b.start);
    EXPECT_EQ(a.busPorts, b.busPorts);
    EXPECT_EQ(a.pseudoVectors, b.pseudoVectors);
    EXPECT_EQ(a.romImage, b.romImage);
    EXPECT_EQ(a.source, b.source);
    ASSERT_EQ(a.memory.size(), b.memory.size());
    for (size_t i = 0; i < a.memory.size(); ++i) {
        EXPECT_EQ(a.memory[i].kind, b.memory[i].kind) << i;
        EXPECT_EQ(a.memory[i].from, b.memory[i].from) << i;
        EXPECT_EQ(a.memory[i].to, b.memory[i].to) << i;
        EXPECT_EQ(a.memory[i].image, b.memory[i].image) << i;
    }
    ASSERT_EQ(a.devices.size(), b.devices.size());
    for (size_t i = 0; i < a.devices.size(); ++i)
        EXPECT_TRUE(a.devices[i].Same(b.devices[i])) << a.devices[i].name;
}

TEST(BoardFileSave, WrittenBoardReadsBackTheSame) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    Write(dir.File("monitor.s19"), "S9030000FC\n");
    // Every kind of option value, strings that need escapes among them.
    const std::string original = R"(name = "Bench \"one\""
chip = "E9"
mode = "single-chip"
bus_ports = false
config = 0x0F
start = 0xB600
pseudo_vectors = 0xFFC0
source = "wired on the bench \\ by hand"
[[memory]]
kind = "ram"
from = 0x4000
to = 0x7FFF
[[memory]]
kind = "rom"
from = 0xE000
to = 0xEFFF
image = "monitor.s19"
[[device]]
kind = "lcd"
name = "lcd"
address = 0x6000
rs_line = 0
size = "20x4"
fosc_khz = 250.0
[[device]]
kind = "keypad"
name = "keys"
rows = ["PD2", "PD3", "PD4", "PD5"]
columns = ["PA0", "PA1", "PA2", "PA7"]
keys = ["123A", "456B", "789C", "*0#\u00B0"]
[[device]]
kind = "pot"
name = "knob"
pin = "PE1"
volts = 0.1
[[device]]
kind = "switch"
name = "tab\tbed"
pin = "PE6"
on = true
)";
    SBoardDescription read, back;
    SBoardError error;
    ASSERT_TRUE(BoardFile::ReadText(original, dir.File("bench.toml"), read, error)) << error.Text();
    const std::string saved = dir.File("saved.toml");
    std::string problem;
    ASSERT_TRUE(BoardFile::WriteFile(saved, read, problem)) << problem;
    ASSERT_TRUE(BoardFile::ReadFile(saved, back, error)) << error.Text() << "\n" << Slurp(saved);
    ExpectSameBoard(read, back);
    EXPECT_EQ(back.devices[1].options.at("keys"),
              SDeviceSpec::Value(std::vector<std::string>{"123A", "456B", "789C", "*0#\xC2\xB0"}));
    EXPECT_EQ(back.devices[2].options.at("volts"), SDeviceSpec::Value(0.1));
    // A float stays a float, not an integer.
    EXPECT_EQ(back.devices[0].options.at("fosc_khz"), SDeviceSpec::Value(250.0));
}

TEST(BoardFileSave, BrokenUtf8IsWrittenAsReplacementCharacters) {
    SBoardDescription board = BoardFile::BuiltIn(1), back;
    SDeviceSpec d;
    d.kind = "keypad";
    d.name = "keys";
    // A cut sequence at the end, a stray continuation byte, a byte that
    // starts nothing, an overlong form.
    d.options["keys"] = std::vector<std::string>{"a\xC3",
                                                 "\x80"
                                                 "b",
                                                 "\xFF", "\xC0\xAF"};
    board.devices = {d};
    SBoardError error;
    ASSERT_TRUE(BoardFile::ReadText(BoardFile::Text(board), "", back, error)) << error.Text();
    ASSERT_EQ(back.devices.size(), 1u);
    const std::string r = "\xEF\xBF\xBD";  // U+FFFD
    EXPECT_EQ(back.devices[0].options.at("keys"),
              SDeviceSpec::Value(std::vector<std::string>{"a" + r, r + "b", r, r + r}));
}

TEST(BoardFileSave, BuiltInBoardsReadBackTheSame) {
    TempDir dir;
    for (int n = 1; n <= 3; ++n) {
        SBoardDescription board = BoardFile::BuiltIn(n), back;
        SCOPED_TRACE(board.name);
        std::string problem;
        SBoardError error;
        ASSERT_TRUE(BoardFile::WriteFile(dir.File("b.toml"), board, problem)) << problem;
        ASSERT_TRUE(BoardFile::ReadFile(dir.File("b.toml"), back, error)) << error.Text();
        ExpectSameBoard(board, back);
    }
}

TEST(BoardFileSave, FailedWriteLeavesTheOldFile) {
    TempDir dir;
    const std::string path = dir.File("board.toml");
    Write(path, "name = \"old\"\n");
    SBoardDescription board = BoardFile::BuiltIn(1);
    // A write that the file-size limit cuts short.
    struct rlimit before {};
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &before), 0);
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = before;
    small.rlim_cur = 16;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    std::string problem;
    const bool written = BoardFile::WriteFile(path, board, problem);
    ::setrlimit(RLIMIT_FSIZE, &before);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(written);
    EXPECT_NE(problem.find("cannot write " + path + ": "), std::string::npos) << problem;
    EXPECT_EQ(Slurp(path), "name = \"old\"\n");
    // Nothing left beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path), fs::directory_iterator()), 1);

    // No directory, a directory in the way: refused with the reason.
    EXPECT_FALSE(BoardFile::WriteFile(dir.File("none/board.toml"), board, problem));
    EXPECT_NE(problem.find("No such file or directory"), std::string::npos) << problem;
    fs::create_directory(dir.File("sub"));
    EXPECT_FALSE(BoardFile::WriteFile(dir.File("sub"), board, problem));
    EXPECT_NE(problem.find("not a regular file"), std::string::npos) << problem;
}

TEST(BoardFileSave, ALinkKeepsPointingAtTheSavedFile) {
    TempDir dir;
    const std::string real = dir.File("real.toml"), link = dir.File("link.toml");
    Write(real, "old");
    fs::create_symlink(real, link);
    std::string problem;
    ASSERT_TRUE(BoardFile::WriteFile(link, BoardFile::BuiltIn(2), problem)) << problem;
    EXPECT_TRUE(fs::is_symlink(link));
    SBoardDescription back;
    SBoardError error;
    EXPECT_TRUE(BoardFile::ReadFile(real, back, error)) << error.Text();
}

}  // namespace
