// SPDX-License-Identifier: GPL-3.0-or-later
// The disassembler against the GNU disassembly of the corpus, against the GNU
// assembler over every opcode, and against the processor's own bus cycles.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "support/Machine.h"
#include "debug/Disassembler.h"
#include "program/SymbolTable.h"

namespace {

using F = OperandForm;

// Operands reduced to what both syntaxes share: lower case, no blanks, no
// symbol annotations or direct-page marks, every number in decimal.
std::string Canonical(std::string s) {
    s = std::regex_replace(s, std::regex(" ?<[^>]*>"), "");
    s = std::regex_replace(s, std::regex("0x0x"), "0x");
    std::string out;
    for (size_t i = 0; i < s.size();) {
        const char c = char(std::tolower(static_cast<unsigned char>(s[i])));
        if (c == ' ' || c == '*') {
            if (c == ' ' && !out.empty() && out.back() != ',') out += ',';
            ++i;
        } else if (c == '$' || (c == '0' && i + 1 < s.size() && s[i + 1] == 'x')) {
            i += c == '$' ? 1 : 2;
            unsigned v = 0;
            while (i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])))
                v = v * 16 + unsigned(std::stoi(std::string(1, s[i++]), nullptr, 16));
            out += std::to_string(v);
        } else {
            out += c;
            ++i;
        }
    }
    // "a, b" and "a b" both became "a,b".
    return std::regex_replace(out, std::regex(",+"), ",");
}

std::string GnuMnemonic(const std::string& m) {
    if (m == ".byte") return "fcb";
    if (m == "bgnd") return "test";
    return m;
}

std::string Lower(std::string s) {
    for (char& c : s)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

struct ObjdumpLine {
    uint16_t address;
    std::vector<uint8_t> bytes;
    std::string mnemonic, operands;
};

std::vector<ObjdumpLine> ReadObjdump(const std::string& path) {
    std::ifstream in(path);
    std::vector<ObjdumpLine> lines;
    const std::regex row(R"(^\s*([0-9a-f]+):\t((?:[0-9a-f]{2} )+)\s*(?:\t(\S+)\t?(.*))?$)");
    std::string text;
    std::smatch m;
    while (std::getline(in, text)) {
        if (!std::regex_match(text, m, row)) continue;
        std::vector<uint8_t> bytes;
        std::istringstream b(m[2]);
        for (std::string hex; b >> hex;)
            bytes.push_back(uint8_t(std::stoul(hex, nullptr, 16)));
        if (!m[3].matched) {  // the rest of the previous instruction's bytes
            if (!lines.empty())
                lines.back().bytes.insert(lines.back().bytes.end(), bytes.begin(), bytes.end());
            continue;
        }
        lines.push_back({uint16_t(std::stoul(m[1], nullptr, 16)), bytes, m[3], m[4]});
    }
    return lines;
}

TEST(Disassembler, AgreesWithTheGnuDisassemblyOfEveryCorpusInstruction) {
    int compared = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(VELMORA_CORPUS_DIR)) {
        const std::string path = entry.path().string();
        if (path.size() < 12 || path.substr(path.size() - 12) != ".objdump.txt") continue;
        for (const ObjdumpLine& l : ReadObjdump(path)) {
            std::array<uint8_t, 5> code{};
            for (size_t i = 0; i < code.size() && i < l.bytes.size(); ++i)
                code[i] = l.bytes[i];
            const SDisassembly d = Disassemble(l.address, code);
            const std::string where = path + " " + l.mnemonic + " " + l.operands;
            ASSERT_EQ(d.length, l.bytes.size()) << where;
            EXPECT_EQ(Lower(d.mnemonic), GnuMnemonic(l.mnemonic)) << where;
            EXPECT_EQ(Canonical(d.operands), Canonical(l.operands)) << where << " / " << d.Text();
            ++compared;
        }
    }
    EXPECT_GT(compared, 5000);
}

TEST(Disassembler, MotorolaSyntaxOfEachForm) {
    struct Case {
        uint16_t address;
        std::array<uint8_t, 5> code;
        const char* text;
        int length, cycles;
    };
    const Case cases[] = {
        {0xC000, {0xA6, 0x10}, "LDAA $10,X", 2, 4},
        {0xC000, {0x96, 0x10}, "LDAA $10", 2, 3},
        {0xC000, {0xB6, 0x00, 0x10}, "LDAA $0010", 3, 4},
        {0xC000, {0x86, 0x41}, "LDAA #$41", 2, 2},
        {0xC000, {0xCC, 0x12, 0x34}, "LDD #$1234", 3, 3},
        {0xC000, {0x1E, 0x05, 0x80, 0x0E}, "BRSET $05,X #$80 $C012", 4, 7},
        {0xC000, {0x18, 0x1F, 0x05, 0x80, 0xFB}, "BRCLR $05,Y #$80 $C000", 5, 8},
        {0xC000, {0x14, 0x05, 0x80}, "BSET $05 #$80", 3, 6},
        {0xC000, {0x20, 0xFE}, "BRA $C000", 2, 3},
        {0xFFFE, {0x20, 0x00}, "BRA $0000", 2, 3},  // the target wraps
        {0xC000, {0x41}, "FCB $41", 1, 0},
        {0xC000, {0x18, 0x41}, "FCB $18,$41", 2, 0},
        {0xC000, {0xCD, 0x03}, "FCB $CD,$03", 2, 0},
        {0xC000, {0x1A, 0xEE, 0x04}, "LDY $04,X", 3, 6},
        {0xC000, {0xCD, 0xEF, 0x04}, "STX $04,Y", 3, 6},
        {0xC000, {0x3F}, "SWI", 1, 14},
    };
    for (const Case& c : cases) {
        const SDisassembly d = Disassemble(c.address, c.code);
        EXPECT_EQ(d.Text(), c.text);
        EXPECT_EQ(d.length, c.length) << c.text;
        EXPECT_EQ(d.cycles, c.cycles) << c.text;
    }
}

TEST(Disassembler, NamesBranchAndJumpTargetsWithTheirSymbols) {
    CSymbolTable symbols;
    symbols.Add("loop", 0xC000);
    symbols.Add("putc", 0xE123);
    symbols.Add("flag", 0x0040);
    EXPECT_EQ(Disassemble(0xC004, {0x26, 0xFA}, &symbols).Text(), "BNE loop");
    EXPECT_EQ(Disassemble(0xC004, {0xBD, 0xE1, 0x23}, &symbols).Text(), "JSR putc");
    EXPECT_EQ(Disassemble(0xC004, {0x7E, 0xE1, 0x24}, &symbols).Text(), "JMP $E124");
    // Data addresses stay numbers: a name may be a constant as well.
    EXPECT_EQ(Disassemble(0xC004, {0x96, 0x40}, &symbols).Text(), "LDAA $40");
    const SDisassembly d = Disassemble(0xC004, {0x26, 0xFA}, &symbols);
    ASSERT_TRUE(d.target);
    EXPECT_EQ(*d.target, 0xC000);
    EXPECT_EQ(Disassemble(0xC004, {0x18, 0xAD, 0x02}).BytesText(), "18 AD 02");
}

// Every legal opcode of the four pages with two sets of operand bytes.
struct Generated {
    std::vector<SDisassembly> instructions;
    std::vector<uint8_t> image;  // from kBase on
};
constexpr uint16_t kBase = 0x1000;

Generated EveryOpcode() {
    Generated g;
    uint16_t at = kBase;
    const std::array<std::array<uint8_t, 3>, 2> operands = {
        {{0x12, 0x34, 0x56}, {0x00, 0x80, 0xF0}}};
    for (const auto& ops : operands) {
        for (int page = 0; page < OpcodeMap::kPages; ++page) {
            for (unsigned op = 0; op < 256; ++op) {
                if (!OpcodeMap::Info(page, uint8_t(op)).mnemonic) continue;
                std::array<uint8_t, 5> code{};
                unsigned n = 0;
                if (page) code[n++] = OpcodeMap::PrefixOfPage(page);
                code[n++] = uint8_t(op);
                for (uint8_t b : ops)
                    code[n++] = b;
                const SDisassembly d = Disassemble(at, code);
                g.instructions.push_back(d);
                for (unsigned i = 0; i < d.length; ++i)
                    g.image.push_back(d.bytes[i]);
                at = uint16_t(at + d.length);
            }
        }
    }
    return g;
}

// The instruction in the GNU assembler's syntax: 0x for $, * for the direct
// page, commas between operands, branch targets relative to a label at 0.
std::string GnuSource(const SDisassembly& d) {
    std::string ops = std::regex_replace(d.operands, std::regex("\\$"), "0x");
    const bool bitBranch = d.form == F::BranchBitDirect || d.form == F::BranchBitIndexedX ||
                           d.form == F::BranchBitIndexedY;
    if (bitBranch) ops = std::regex_replace(ops, std::regex(" (0x[0-9A-F]+)$"), " base+$1");
    ops = std::regex_replace(ops, std::regex(" "), ",");
    std::ostringstream line;
    line << "\t" << Lower(d.mnemonic) << "\t";
    if (d.form == F::Direct || d.form == F::BitDirect || d.form == F::BranchBitDirect) line << '*';
    if (d.form == F::Relative) line << "base+";
    line << ops << "\n";
    return line.str();
}

TEST(Disassembler, EveryOpcodeAssemblesBackToItsBytes) {
    const Generated g = EveryOpcode();
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() /
        ("velmora-disasm-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
         "-" + std::to_string(std::rand()));
    std::filesystem::create_directories(dir);
    {
        std::ofstream s(dir / "all.s");
        s << "base:\n\t.org\t0x" << std::hex << kBase << "\n";
        for (const SDisassembly& d : g.instructions)
            s << GnuSource(d);
    }
    const std::string cmd = std::string(M68HC11_AS) + " --short-branches -o " +
                            (dir / "all.o").string() + " " + (dir / "all.s").string() + " && " +
                            M68HC11_OBJCOPY + " -O binary " + (dir / "all.o").string() + " " +
                            (dir / "all.bin").string();
    ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    std::ifstream bin(dir / "all.bin", std::ios::binary);
    std::vector<uint8_t> image((std::istreambuf_iterator<char>(bin)), {});
    std::filesystem::remove_all(dir);
    ASSERT_EQ(image.size(), kBase + g.image.size());
    size_t offset = 0;
    for (const SDisassembly& d : g.instructions) {
        for (unsigned i = 0; i < d.length; ++i)
            ASSERT_EQ(image[kBase + offset + i], d.bytes[i]) << GnuSource(d);
        offset += d.length;
    }
}

TEST(Disassembler, CycleCountsAreTheProcessorsOwn) {
    for (int page = 0; page < OpcodeMap::kPages; ++page) {
        for (unsigned op = 0; op < 256; ++op) {
            const SOpcodeInfo& info = OpcodeMap::Info(page, uint8_t(op));
            if (!info.mnemonic) continue;
            const std::string name = info.mnemonic;
            // TEST only counts in special test mode; WAI's step also waits
            // its first cycle, and its last three (the vector) come with the
            // interrupt that ends it.
            if (name == "TEST" || name == "WAI") continue;
            std::vector<uint8_t> code;
            if (page) code.push_back(OpcodeMap::PrefixOfPage(page));
            code.push_back(uint8_t(op));
            code.insert(code.end(), 4, 0x00);
            Machine m(Machine::Setup::VectorStubs);
            m.cpu.X = 0x9000;
            m.cpu.Y = 0x9100;
            m.cpu.SP = 0x01F0;
            m.cpu.CCR = Ccr::I | Ccr::X | Ccr::S;
            EXPECT_EQ(m.Run(code), info.cycles) << name << " page " << page << " " << op;
        }
    }
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.SP = 0x01F0;
    m.cpu.CCR = Ccr::I | Ccr::X;
    EXPECT_EQ(m.Run({0x3E}) - 1 + 3, OpcodeMap::Info(0, 0x3E).cycles);
}

}  // namespace
