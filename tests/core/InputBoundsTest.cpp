// SPDX-License-Identifier: GPL-3.0-or-later
// Hostile and unusual input files: line ends, NUL bytes, files without data,
// devices, FIFOs and files past the size bound.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "support/Machine.h"
#include "program/InputFile.h"
#include "program/TextPieces.h"

namespace {

std::string TempPath(const char* suffix) {
    static int serial = 0;
    return ::testing::TempDir() + "velmora-bounds-" + std::to_string(getpid()) + "-" +
           std::to_string(serial++) + suffix;
}

struct TempFile {
    std::string path = TempPath(".s19");
    explicit TempFile(const std::string& text) { std::ofstream(path, std::ios::binary) << text; }
    ~TempFile() { std::remove(path.c_str()); }
};

// Twelve records at 0x8000.. with one byte each, 0x10 + i.
std::string TwelveRecords(const std::string& lineEnd) {
    std::string text = "S00600004844521B" + lineEnd;
    for (int i = 0; i < 12; ++i) {
        const unsigned address = 0x8000 + unsigned(i), value = 0x10 + unsigned(i);
        const unsigned sum = 4 + (address >> 8) + (address & 0xFF) + value;
        char record[16];
        std::snprintf(record, sizeof record, "S104%04X%02X%02X", address, value, ~sum & 0xFF);
        text += record + lineEnd;
    }
    return text + "S9030000FC" + lineEnd;
}

std::vector<S19Problem> Load(Machine& m, const std::string& path, bool& ok) {
    LoadFlow::InitialSetup(m.board);
    std::vector<S19Problem> problems;
    ok = LoadFlow::Load(m.board, 3, 0x8000, path, &problems);
    return problems;
}

TEST(InputBounds, EveryLineEndLoadsEveryRecord) {
    for (const char* end : {"\n", "\r", "\r\n", "\n\r"}) {
        Machine m;
        TempFile f(TwelveRecords(end));
        bool ok = false;
        const auto problems = Load(m, f.path, ok);
        EXPECT_TRUE(ok) << int(end[0]);
        EXPECT_TRUE(problems.empty()) << int(end[0]);
        for (int i = 0; i < 12; ++i)
            EXPECT_EQ(m.cpu.memory.Read(uint16_t(0x8000 + i)), 0x10 + i) << int(end[0]) << " " << i;
    }
}

TEST(InputBounds, LineNumbersStayRightAfterNulBytes) {
    using namespace std::string_literals;
    // Line 2 holds a NUL, line 4 a bad record, line 5 a NUL, line 6 a bad record.
    const std::string text =
        "S1048000106B\nab\0cd\nS10480011169\nS1Z4\nxx\0\0yy\r\nS1048002QQ00\n"s;
    Machine m;
    TempFile f(text);
    bool ok = true;
    const auto problems = Load(m, f.path, ok);
    EXPECT_FALSE(ok);
    ASSERT_EQ(problems.size(), 2u);
    EXPECT_EQ(problems[0].line, 4);
    EXPECT_EQ(problems[1].line, 6);
    EXPECT_EQ(m.cpu.memory.Read(0x8001), 0x11);

    // A NUL inside a record makes that record malformed, nothing else.
    const std::string nul = "a\0b\rc"s;
    CTextPieces pieces(nul, 255);
    std::string_view piece;
    int line = 0;
    ASSERT_TRUE(pieces.Next(piece, line));
    EXPECT_EQ(piece, "a\0b"s);
    EXPECT_EQ(line, 1);
    ASSERT_TRUE(pieces.Next(piece, line));
    EXPECT_EQ(piece, "c");
    EXPECT_EQ(line, 2);
    EXPECT_FALSE(pieces.Next(piece, line));
}

TEST(InputBounds, LongLinesComeInPiecesOfOneLine) {
    const std::string exact(255, 'x'), twice(510, 'y');
    const std::string text = exact + "\r\n" + twice + "\nz";
    CTextPieces pieces(text, 255);
    std::string_view piece;
    int line = 0;
    std::vector<std::pair<size_t, int>> got;
    while (pieces.Next(piece, line))
        got.push_back({piece.size(), line});
    EXPECT_EQ(got, (std::vector<std::pair<size_t, int>>{{255, 1}, {255, 2}, {255, 2}, {1, 3}}));
}

TEST(InputBounds, AFileWithoutS1RecordsIsAFailedLoad) {
    const std::string texts[] = {"", "just some text\n", "S00600004844521B\nS9030000FC\n",
                                 "s104800010EB\n"};
    for (const std::string& text : texts) {
        Machine m;
        TempFile f(text);
        bool ok = true;
        const auto problems = Load(m, f.path, ok);
        EXPECT_FALSE(ok) << text;
        ASSERT_EQ(problems.size(), 1u) << text;
        EXPECT_EQ(problems[0].line, 0);
        EXPECT_EQ(problems[0].message, "no S1 data records");
    }
}

// Each of these would make a plain read block or run on without end.
TEST(InputBounds, DevicesFifosAndHugeFilesAreRefusedWithoutReading) {
    const std::string fifo = TempPath(".s19");
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const std::string link = TempPath(".s19");
    ASSERT_EQ(symlink("/dev/zero", link.c_str()), 0);
    const std::string huge = TempPath(".s19");
    {
        std::ofstream(huge) << "S1048000106B\n";
        ASSERT_EQ(truncate(huge.c_str(), off_t(InputFile::kMaxInputSize) + 1), 0);
    }
    const std::string dir = ::testing::TempDir();
    struct Case {
        std::string path;
        const char* message;
    } cases[] = {{"/dev/zero", "is not a regular file"},
                 {"/dev/urandom", "is not a regular file"},
                 {"/dev/null", "is not a regular file"},
                 {fifo, "is not a regular file"},
                 {link, "is not a regular file"},
                 {huge, "is larger than 16 MiB"},
                 {dir, "is a directory"}};
    for (const Case& c : cases) {
        Machine m;
        bool ok = true;
        const auto problems = Load(m, c.path, ok);
        EXPECT_FALSE(ok) << c.path;
        ASSERT_EQ(problems.size(), 1u) << c.path;
        EXPECT_EQ(problems[0].message, c.message) << c.path;
        std::string error;
        EXPECT_FALSE(InputFile::Check(c.path, error)) << c.path;
        EXPECT_EQ(error, c.message) << c.path;
    }
    // Exactly at the bound is still read.
    ASSERT_EQ(truncate(huge.c_str(), off_t(InputFile::kMaxInputSize)), 0);
    std::string contents, error;
    EXPECT_TRUE(InputFile::Read(huge, contents, error)) << error;
    EXPECT_EQ(contents.size(), InputFile::kMaxInputSize);
    std::remove(fifo.c_str());
    std::remove(link.c_str());
    std::remove(huge.c_str());
}

}  // namespace
