// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include <unistd.h>

#include "support/Machine.h"

namespace {

// Writes text to a temporary file of its own that is removed afterwards;
// test cases run in parallel processes.
struct TempFile {
    std::string path;
    explicit TempFile(const std::string& text) {
        static int serial = 0;
        path = ::testing::TempDir() + "velmora-" + std::to_string(getpid()) + "-" +
               std::to_string(serial++) + ".s19";
        std::ofstream(path, std::ios::binary) << text;
    }
    ~TempFile() { std::remove(path.c_str()); }
};

// An S1 record with a correct checksum.
std::string Record(uint16_t address, std::initializer_list<uint8_t> data) {
    unsigned count = unsigned(data.size() + 3), sum = count + (address >> 8) + (address & 0xFF);
    char buf[8];
    std::string s = "S1";
    std::snprintf(buf, sizeof buf, "%02X%04X", count, address);
    s += buf;
    for (uint8_t b : data) {
        std::snprintf(buf, sizeof buf, "%02X", b);
        s += buf;
        sum += b;
    }
    std::snprintf(buf, sizeof buf, "%02X", ~sum & 0xFF);
    return s + buf;
}

TEST(S19Loader, LoadsS1DataOnly) {
    Machine m;
    TempFile f("S00600004844521B\n" +
               Record(0x0000, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}) +
               "\nS9030040BC\n");
    std::vector<S19Problem> problems;
    EXPECT_TRUE(m.board.LoadS19File(f.path, &problems));
    EXPECT_TRUE(problems.empty());
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(m.cpu.memory.Read(uint16_t(i)), i);
    EXPECT_EQ(m.cpu.PC, 0x0000);  // the S9 address is not used
}

TEST(S19Loader, AddressWrapsAndRegistersAreWritten) {
    Machine m;
    // 0x103D is INIT: 0x20 moves internal RAM to 0x2000 before the next record.
    TempFile f(Record(0xFFFE, {0xA1, 0xA2, 0xA3, 0xA4}) + "\r\n" + Record(0x103D, {0x20}) + "\n" +
               Record(0x2010, {0x77}));
    EXPECT_TRUE(m.board.LoadS19File(f.path));
    EXPECT_EQ(m.cpu.memory.Read(0xFFFE), 0xA1);
    EXPECT_EQ(m.cpu.memory.Read(0xFFFF), 0xA2);
    EXPECT_EQ(m.cpu.memory.Read(0x2000), 0xA3);  // RAM moved: 0x0000 is now at 0x2000
    EXPECT_EQ(m.cpu.memory.Read(0x2001), 0xA4);
    EXPECT_EQ(m.cpu.memory.Read(0x2010), 0x77);
}

TEST(S19Loader, ProblemsAreReportedWithTheirLines) {
    struct Case {
        const char* name;
        std::string record;
        bool written;
        const char* message;
    } cases[] = {
        {"bad checksum", "S1048000AA00", true, "checksum mismatch (record loaded)"},
        {"count past end", "S1108000AA", false,
         "count 0x10 needs a line of 36 characters, the line has 10 (record not loaded)"},
        {"bad data digit", "S1048000GZ7B", false,
         "data byte is not hexadecimal (record not loaded)"},
        {"bad count", "S1Z48000AA00", false, "count is not hexadecimal (record not loaded)"},
        {"bad address", "S1048Q00AA00", false, "address is not hexadecimal (record not loaded)"},
        {"bad checksum digit", "S1048000AAQQ", false,
         "checksum is not hexadecimal (record not loaded)"},
        {"count too small", "S102800000", false,
         "count too small for an address and a checksum (record not loaded)"},
    };
    for (const Case& c : cases) {
        Machine m;
        LoadFlow::Load(m.board, 3, 0x8000, "/nonexistent.s19");
        TempFile f(Record(0x9000, {0x11}) + "\n\nS1 not a record\n" + c.record + "\n" +
                   Record(0x9001, {0x22}) + "\n");
        std::vector<S19Problem> problems;
        EXPECT_FALSE(m.board.LoadS19File(f.path, &problems)) << c.name;
        ASSERT_EQ(problems.size(), 2u) << c.name;
        // "S1 not a record" on line 3 is reported too (its count is not hex).
        EXPECT_EQ(problems[0].line, 3) << c.name;
        EXPECT_EQ(problems[1].line, 4) << c.name;
        EXPECT_EQ(problems[1].message, c.message) << c.name;
        EXPECT_EQ(m.cpu.memory.Read(0x8000), c.written ? 0xAA : 0x00) << c.name;
        EXPECT_EQ(m.cpu.memory.Read(0x9000), 0x11) << c.name;  // later records still load
        EXPECT_EQ(m.cpu.memory.Read(0x9001), 0x22) << c.name;
    }
}

// The longest record (count FF: 514 characters) loads whole, though a line
// is otherwise read in pieces of 255; the line numbers after it stay right.
TEST(S19Loader, TheLongestRecordLoadsWhole) {
    std::string record = "S1FF9000";
    unsigned sum = 0xFF + 0x90;
    char byte[3];
    for (int i = 0; i < 252; ++i) {
        std::snprintf(byte, sizeof byte, "%02X", i);
        record += byte;
        sum += unsigned(i);
    }
    std::snprintf(byte, sizeof byte, "%02X", ~sum & 0xFF);
    record += byte;
    ASSERT_EQ(record.size(), 514u);
    Machine m;
    LoadFlow::Load(m.board, 3, 0x8000, "/nonexistent.s19");
    TempFile f(record + "\r\nS1 bad\r\n" + Record(0x8000, {0x5A}) + "\n");
    std::vector<S19Problem> problems;
    EXPECT_FALSE(m.board.LoadS19File(f.path, &problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].line, 2) << problems[0].message;
    EXPECT_EQ(m.cpu.memory.Read(0x9000), 0x00);
    EXPECT_EQ(m.cpu.memory.Read(0x90FB), 0xFB);
    EXPECT_EQ(m.cpu.memory.Read(0x8000), 0x5A);
}

// A file of nothing but one fault lists 100 of it and counts the rest.
TEST(S19Loader, AtMost100ProblemsOfAKindAreListed) {
    std::string text;
    for (int i = 0; i < 5000; ++i)
        text += "S1048000AA00\n";  // a bad checksum
    text += "S1058000ZZFE5C\n";
    Machine m;
    TempFile f(text);
    std::vector<S19Problem> problems;
    EXPECT_FALSE(m.board.LoadS19File(f.path, &problems));
    ASSERT_EQ(problems.size(), 102u);
    EXPECT_EQ(problems[99].line, 100);
    EXPECT_EQ(problems[100].line, 5001);
    EXPECT_EQ(problems[101].message,
              "... and 4900 more problems like \"checksum mismatch (record loaded)\" (not listed)");
}

TEST(S19Loader, IgnoresOtherRecordsAndLowerCaseAndLongLines) {
    Machine m;
    LoadFlow::Load(m.board, 3, 0x8000, "/nonexistent.s19");
    const std::string longTail(400, '0');
    TempFile f("s1048000AA7B\nS2080080000102037D\nS5030001FB\ngarbage\n" + Record(0x8100, {0x5A}) +
               longTail + "\n");
    std::vector<S19Problem> problems;
    EXPECT_TRUE(m.board.LoadS19File(f.path, &problems));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(m.cpu.memory.Read(0x8000), 0x00);
    EXPECT_EQ(m.cpu.memory.Read(0x8100), 0x5A);
}

TEST(S19Loader, UnreadableFileFails) {
    Machine m;
    std::vector<S19Problem> problems;
    EXPECT_FALSE(m.board.LoadS19File("/nonexistent/dir/prog.s19", &problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].message, "cannot open file");
}

TEST(S19Loader, CorpusFilesGiveTheSameImage) {
    const char* files[] = {"bsort/bsort.as11.s19", "bsort/bsort.asx.s19", "bsort/bsort.gnu.s19"};
    std::vector<uint8_t> first;
    for (const char* name : files) {
        Machine m;
        ASSERT_TRUE(m.board.LoadS19File(std::string(VELMORA_CORPUS_DIR) + "/" + name)) << name;
        std::vector<uint8_t> image;
        for (uint32_t a = 0xF000; a <= 0xFFFF; ++a)
            image.push_back(m.cpu.memory.Read(uint16_t(a)));
        if (first.empty())
            first = image;
        else
            EXPECT_EQ(image, first) << name;
    }
    EXPECT_EQ(first[0xFFFE - 0xF000], 0xF0);
    EXPECT_EQ(first[0xFFFF - 0xF000], 0x29);
}

TEST(LoadFlow, StartTextReadsLikeFormattedHexInput) {
    struct Case {
        const char* text;
        int expected;  // -1: unreadable or out of range
    } cases[] = {{"0", 0},         {"8000", 0x8000},
                 {"ffff", 0xFFFF}, {" 1f", 0x1F},
                 {"0x12", 0x12},   {"12zz", 0x12},
                 {"", -1},         {"zz", -1},
                 {"-1", -1},       {"10000", -1},
                 {"-0", 0},        {"+7", 7},
                 {"0x", 0},        {"FFFFFFFFFFFFFFFFFFFF", -1}};
    for (const Case& c : cases) {
        auto v = LoadFlow::ParseHex16(c.text);
        EXPECT_EQ(v ? int(*v) : -1, c.expected) << c.text;
        EXPECT_EQ(LoadFlow::StartAddressFromText(c.text), c.expected < 0 ? 0 : c.expected);
    }
    EXPECT_TRUE(LoadFlow::HasS19Ending("a/prog.s19"));
    EXPECT_TRUE(LoadFlow::HasS19Ending("PROG.S19"));
    EXPECT_TRUE(LoadFlow::HasS19Ending("progs19"));
    EXPECT_FALSE(LoadFlow::HasS19Ending("prog.S1g"));
    EXPECT_FALSE(LoadFlow::HasS19Ending("19"));
}

}  // namespace
