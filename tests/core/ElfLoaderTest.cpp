// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/Machine.h"
#include "program/ElfLoader.h"

namespace {

const std::string kTwo = std::string(VELMORA_ELF_DIR) + "/elf_two.elf";

std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Big-endian fields of a 32-bit ELF file.
uint32_t Get(const std::vector<uint8_t>& f, size_t at, int size) {
    uint32_t v = 0;
    for (int i = 0; i < size; ++i)
        v = v << 8 | f.at(at + size_t(i));
    return v;
}
void Put(std::vector<uint8_t>& f, size_t at, int size, uint32_t v) {
    for (int i = size - 1; i >= 0; --i, v >>= 8)
        f.at(at + size_t(i)) = uint8_t(v);
}
size_t Phdr(const std::vector<uint8_t>& f, int n) {
    return Get(f, 28, 4) + size_t(n) * Get(f, 42, 2);
}

std::string Messages(const std::vector<S19Problem>& problems) {
    std::string all;
    for (const S19Problem& p : problems) {
        EXPECT_EQ(p.line, 0) << p.message;
        all += p.message + "\n";
    }
    return all;
}

TEST(ElfLoader, SegmentsEntryAndSymbolsOfALinkedProgram) {
    SProgramImage image;
    std::vector<S19Problem> problems;
    ASSERT_TRUE(ElfLoader::ReadFile(kTwo, image, &problems)) << Messages(problems);
    EXPECT_TRUE(problems.empty()) << Messages(problems);
    ASSERT_EQ(image.blocks.size(), 2u);
    EXPECT_EQ(image.blocks[0].address, 0x8000);
    EXPECT_EQ(image.blocks[0].bytes.size(), 16u);
    EXPECT_EQ(image.blocks[0].bytes[0], 0xE6);  // ldab 0,x
    EXPECT_EQ(image.blocks[1].address, 0x9000);
    EXPECT_EQ(image.blocks[1].bytes, (std::vector<uint8_t>{0x11, 0x22, 0x33}));
    EXPECT_EQ(image.entry, 0x8003);
    // Local and global labels; the assembler's own names and section and file
    // symbols are left out.
    EXPECT_EQ(image.symbols.Find("helper"), 0x8000);
    EXPECT_EQ(image.symbols.Find("main"), 0x8003);
    EXPECT_EQ(image.symbols.Find("done"), 0x800E);
    EXPECT_EQ(image.symbols.Find("table"), 0x9000);
    for (const SSymbol& s : image.symbols.All())
        EXPECT_TRUE(s.name == "helper" || s.name == "main" || s.name == "done" || s.name == "table")
            << s.name;
    EXPECT_EQ(ParseAddress("main+3", &image.symbols), 0x8006);
}

TEST(ElfLoader, LineTableMapsAddressesToTheSourceFile) {
    SProgramImage image;
    ASSERT_TRUE(ElfLoader::ReadFile(kTwo, image));
    ASSERT_EQ(image.lines.Files().size(), 1u);
    EXPECT_EQ(image.lines.Files()[0], VELMORA_SOURCE_DIR "/tests/programs/elf/elf_two.s");
    // The source: line 4 `helper: ldab 0,x`, 8 `main: lds`, 12 `done: bra`.
    struct {
        uint16_t address;
        uint32_t line;
    } const rows[] = {{0x8000, 5}, {0x8002, 6}, {0x8003, 8}, {0x8006, 9}, {0x800E, 12}};
    for (const auto& r : rows) {
        const SSourceLine* l = image.lines.At(r.address);
        ASSERT_NE(l, nullptr) << std::hex << r.address;
        EXPECT_EQ(l->file, 0u);
        EXPECT_EQ(l->line, r.line) << std::hex << r.address;
    }
    EXPECT_EQ(image.lines.At(0x8001), nullptr);  // inside an instruction
    EXPECT_EQ(image.lines.AddressOf(0, 12), 0x800E);
    EXPECT_EQ(image.lines.AddressOf(0, 1), std::nullopt);  // a comment line
}

TEST(ElfLoader, LoadFlowWritesSegmentsThroughTheMemoryMapAndRuns) {
    Machine m;
    SProgramImage program;
    std::vector<S19Problem> problems;
    const auto entry = LoadFlow::EntryPoint(kTwo);
    ASSERT_EQ(entry, 0x8003);
    ASSERT_TRUE(LoadFlow::Load(m.board, 3, *entry, kTwo, &problems, &program));
    EXPECT_EQ(m.cpu.PC, 0x8003);
    EXPECT_EQ(m.cpu.memory.Read(0x9002), 0x33);
    const uint16_t done = *program.symbols.Find("done");
    for (int i = 0; i < 100 && m.cpu.PC != done; ++i)
        m.cpu.Step();
    EXPECT_EQ(m.cpu.PC, done);
    EXPECT_EQ(m.cpu.A, 0x33);
    EXPECT_EQ(m.cpu.B, 0x11);
    // The same program as S-records: identical memory.
    Machine s;
    ASSERT_TRUE(
        LoadFlow::Load(s.board, 3, 0x8000, std::string(VELMORA_PROGRAM_DIR) + "/cli_regs.s19"));
    Machine e;
    SProgramImage regs;
    ASSERT_TRUE(LoadFlow::Load(e.board, 3, 0x8000, std::string(VELMORA_ELF_DIR) + "/cli_regs.elf",
                               nullptr, &regs));
    for (unsigned a = 0x8000; a < 0x8100; ++a)
        ASSERT_EQ(e.cpu.memory.Read(uint16_t(a)), s.cpu.memory.Read(uint16_t(a))) << std::hex << a;
    EXPECT_EQ(regs.symbols.Find("done"), 0x8013);
}

TEST(ElfLoader, DetectsByMagicNotByName) {
    EXPECT_TRUE(ElfLoader::IsElfFile(kTwo));
    EXPECT_FALSE(ElfLoader::IsElfFile(std::string(VELMORA_PROGRAM_DIR) + "/cli_regs.s19"));
    EXPECT_FALSE(ElfLoader::IsElfFile("/nonexistent.elf"));
    EXPECT_TRUE(LoadFlow::IsProgramFile(kTwo));
    EXPECT_EQ(LoadFlow::EntryPoint(std::string(VELMORA_PROGRAM_DIR) + "/cli_regs.s19"),
              std::nullopt);
}

// Each damaged copy of the two-segment program: whether anything is still
// loaded and what the problem says.
TEST(ElfLoader, MalformedFilesGiveProblemsAndNeverReadPastTheBuffer) {
    const std::vector<uint8_t> good = Bytes(kTwo);
    ASSERT_GT(good.size(), 0x2003u);
    struct Case {
        const char* name;
        void (*damage)(std::vector<uint8_t>&);
        const char* message;
        size_t blocks;
    };
    const Case cases[] = {
        {"empty", [](std::vector<uint8_t>& f) { f.clear(); }, "not an ELF file", 0},
        {"magic only", [](std::vector<uint8_t>& f) { f.resize(4); }, "ELF header truncated", 0},
        {"header cut", [](std::vector<uint8_t>& f) { f.resize(40); }, "ELF header truncated", 0},
        {"64-bit", [](std::vector<uint8_t>& f) { f[4] = 2; }, "wrong ELF class: 64-bit", 0},
        {"little-endian", [](std::vector<uint8_t>& f) { f[5] = 1; }, "little-endian", 0},
        {"other machine", [](std::vector<uint8_t>& f) { Put(f, 18, 2, 3); }, "wrong machine: 3", 0},
        {"object file", [](std::vector<uint8_t>& f) { Put(f, 16, 2, 1); }, "link it first", 0},
        {"program headers cut", [](std::vector<uint8_t>& f) { f.resize(Phdr(f, 1) + 8); },
         "program header table runs past the end", 0},
        {"second segment cut", [](std::vector<uint8_t>& f) { f.resize(0x2001); },
         "program header 1: segment data runs past the end of the file", 1},
        {"segment above 64 KiB",
         [](std::vector<uint8_t>& f) { Put(f, Phdr(f, 1) + 12, 4, 0xFFFE); },
         "program header 1: segment 0xFFFE..0x10000 lies outside the 64 KiB", 1},
        {"segment far away",
         [](std::vector<uint8_t>& f) { Put(f, Phdr(f, 0) + 12, 4, 0x12345678); },
         "program header 0: segment 0x12345678", 1},
        {"offset past the end",
         [](std::vector<uint8_t>& f) { Put(f, Phdr(f, 1) + 4, 4, 0xFFFFFFF0); },
         "segment data runs past the end", 1},
        {"overlapping segments",
         [](std::vector<uint8_t>& f) { Put(f, Phdr(f, 1) + 12, 4, 0x8008); },
         "program header 1: segment 8008..800A overlaps program header 0", 1},
        {"huge program header count", [](std::vector<uint8_t>& f) { Put(f, 44, 2, 0xFFFE); },
         "program header table runs past the end", 0},
        {"huge section count", [](std::vector<uint8_t>& f) { Put(f, 48, 2, 0xFFFE); },
         "section header", 2},
        {"section table far away", [](std::vector<uint8_t>& f) { Put(f, 32, 4, 0xFFFFFF00); },
         "section header", 2},
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> bad = good;
        c.damage(bad);
        // The reader gets exactly the bytes of the damaged file, in a buffer of
        // their own, so that a read past the end shows under the sanitizers.
        std::vector<uint8_t> exact(bad.begin(), bad.end());
        exact.shrink_to_fit();
        SProgramImage image;
        std::vector<S19Problem> problems;
        EXPECT_FALSE(ElfLoader::Read(exact.data(), exact.size(), image, &problems)) << c.name;
        const std::string all = Messages(problems);
        EXPECT_NE(all.find(c.message), std::string::npos) << c.name << ": " << all;
        EXPECT_EQ(image.blocks.size(), c.blocks) << c.name << ": " << all;
    }
}

// 60,000 one-byte segments, the second half each on top of one of the
// first: the overlap checks stay fast, and the problems list 100 of the
// overlaps and count the rest.
TEST(ElfLoader, ManySegmentsAreCheckedFastAndTheirProblemsBounded) {
    std::vector<uint8_t> f = Bytes(kTwo);
    constexpr uint32_t kCount = 60000, kHalf = kCount / 2;
    const uint32_t data = Get(f, Phdr(f, 0) + 4, 4);  // the first segment's bytes
    const size_t table = f.size();
    f.resize(table + kCount * 32);
    for (uint32_t i = 0; i < kCount; ++i) {
        const size_t at = table + i * 32;
        Put(f, at, 4, 1);  // PT_LOAD
        Put(f, at + 4, 4, data);
        Put(f, at + 8, 4, 0x1100 + i % kHalf);
        Put(f, at + 12, 4, 0x1100 + i % kHalf);
        Put(f, at + 16, 4, 1);
        Put(f, at + 20, 4, 1);
    }
    Put(f, 28, 4, uint32_t(table));
    Put(f, 44, 2, kCount);
    SProgramImage image;
    std::vector<S19Problem> problems;
    EXPECT_FALSE(ElfLoader::Read(f.data(), f.size(), image, &problems));
    EXPECT_EQ(image.blocks.size(), kHalf);
    ASSERT_EQ(problems.size(), 101u) << Messages(problems);
    EXPECT_EQ(problems[0].message,
              "program header 30000: segment 1100..1100 overlaps program header 0 (not loaded)");
    EXPECT_EQ(problems[100].message.rfind("... and 29900 more problems like \"program header "
                                          "30000: segment 1100..1100 overlaps",
                                          0),
              0u)
        << problems[100].message;
}

TEST(ElfLoader, EveryTruncationIsRefusedOrLoadsLess) {
    const std::vector<uint8_t> good = Bytes(kTwo);
    for (size_t size = 0; size < good.size(); size += size < 0x60 ? 1 : 97) {
        std::vector<uint8_t> cut(good.begin(), good.begin() + ptrdiff_t(size));
        SProgramImage image;
        std::vector<S19Problem> problems;
        ElfLoader::Read(cut.data(), cut.size(), image, &problems);
        size_t bytes = 0;
        for (const SMemoryBlock& b : image.blocks)
            bytes += b.bytes.size();
        EXPECT_LE(bytes, 19u) << size;
        if (size < 0x2003) {
            EXPECT_FALSE(problems.empty()) << size;
        }
    }
}

TEST(ElfLoader, UnreadableFileIsAProblem) {
    SProgramImage image;
    std::vector<S19Problem> problems;
    EXPECT_FALSE(ElfLoader::ReadFile("/nonexistent.elf", image, &problems));
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].message, "cannot open file");
}

}  // namespace
