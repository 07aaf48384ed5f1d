// SPDX-License-Identifier: GPL-3.0-or-later
// Every instruction of an independent assembler's opcode test, run once:
// its cycles must match the count the assembler's listing gives in brackets,
// and an instruction that does not change the flow of control must advance PC
// by exactly its length.

#include <gtest/gtest.h>

#include <fstream>
#include <regex>
#include <string>
#include <vector>

#include "support/Machine.h"

namespace {

struct ListedInstruction {
    int line = 0;
    std::vector<uint8_t> bytes;
    int cycles = 0;
};

std::vector<ListedInstruction> ReadListing(const std::string& path) {
    // "   C1F9 18 1E 33 5C EF[ 8]  244 	brset ..." : address, code bytes, cycles.
    static const std::regex kLine(R"(^\s+[0-9A-F]{4} ((?:[0-9A-F]{2} ?)+)\s*\[\s*(\d+)\]\s+(\d+))");
    std::vector<ListedInstruction> out;
    std::ifstream in(path);
    std::string text;
    std::smatch match;
    while (std::getline(in, text)) {
        if (!std::regex_search(text, match, kLine)) continue;
        ListedInstruction ins;
        ins.line = std::stoi(match[3]);
        ins.cycles = std::stoi(match[2]);
        const std::string bytes = match[1];
        for (std::size_t i = 0; i + 1 < bytes.size(); i += 3)
            ins.bytes.push_back(uint8_t(std::stoi(bytes.substr(i, 2), nullptr, 16)));
        out.push_back(ins);
    }
    return out;
}

bool ChangesFlow(const std::vector<uint8_t>& b) {
    const uint8_t op = b[0] == 0x18 || b[0] == 0x1A || b[0] == 0xCD ? b[1] : b[0];
    if (op >= 0x20 && op <= 0x2F) return true;                              // branches
    if (op == 0x12 || op == 0x13 || op == 0x1E || op == 0x1F) return true;  // BRSET, BRCLR
    if (op == 0x6E || op == 0x7E || op == 0x8D) return true;                // JMP, BSR
    if (op == 0x9D || op == 0xAD || op == 0xBD) return true;                // JSR
    return op == 0x39 || op == 0x3B || op == 0x3E || op == 0x3F;            // RTS RTI WAI SWI
}

TEST(ListingCycles, EveryInstructionOfTheAssemblerOpcodeTest) {
    const auto listing = ReadListing(std::string(VELMORA_CORPUS_DIR) + "/t6811/t6811.lst");
    ASSERT_GT(listing.size(), 700u);
    for (const ListedInstruction& ins : listing) {
        // WAI is counted by steps here: 11 cycles stack the registers, the
        // vector fetch follows when it wakes.
        if (ins.bytes[0] == 0x3E) continue;
        Machine m(Machine::Setup::VectorStubs);
        m.cpu.X = 0x9000;
        m.cpu.Y = 0x9100;
        m.cpu.SP = 0x01F0;
        m.cpu.CCR = Ccr::S | Ccr::X | Ccr::I;  // STOP with S set does not stop
        const uint32_t cycles = m.Run(ins.bytes);
        EXPECT_EQ(cycles, uint32_t(ins.cycles)) << "listing line " << ins.line;
        if (!ChangesFlow(ins.bytes)) {
            EXPECT_EQ(m.cpu.PC, uint16_t(Machine::kCode + ins.bytes.size()))
                << "listing line " << ins.line;
        }
    }
}

}  // namespace
