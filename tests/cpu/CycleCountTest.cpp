// SPDX-License-Identifier: GPL-3.0-or-later
// Cycle counts of every opcode of the four pages in every addressing mode,
// and the illegal-opcode handling of every byte that no page defines.

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "support/Machine.h"

namespace {

// An opcode with its prefix in the high byte (0x18, 0x1A or 0xCD), or 0 when
// the instruction has no form in that mode.
using Code = uint16_t;

enum { IMM, DIR, EXT, INDX, INDY, kModes };

// One instruction in all its memory modes, as the instruction families count.
struct ModeRow {
    const char* mnemonic;
    std::array<Code, kModes> opcode;
    std::array<int, kModes> cycles;
};

// clang-format off
const ModeRow kModeRows[] = {
    // 8-bit accumulator-memory operations
    {"SUBA", {0x80, 0x90, 0xB0, 0xA0, 0x18A0}, {2, 3, 4, 4, 5}},
    {"CMPA", {0x81, 0x91, 0xB1, 0xA1, 0x18A1}, {2, 3, 4, 4, 5}},
    {"SBCA", {0x82, 0x92, 0xB2, 0xA2, 0x18A2}, {2, 3, 4, 4, 5}},
    {"ANDA", {0x84, 0x94, 0xB4, 0xA4, 0x18A4}, {2, 3, 4, 4, 5}},
    {"BITA", {0x85, 0x95, 0xB5, 0xA5, 0x18A5}, {2, 3, 4, 4, 5}},
    {"EORA", {0x88, 0x98, 0xB8, 0xA8, 0x18A8}, {2, 3, 4, 4, 5}},
    {"ADCA", {0x89, 0x99, 0xB9, 0xA9, 0x18A9}, {2, 3, 4, 4, 5}},
    {"ORAA", {0x8A, 0x9A, 0xBA, 0xAA, 0x18AA}, {2, 3, 4, 4, 5}},
    {"ADDA", {0x8B, 0x9B, 0xBB, 0xAB, 0x18AB}, {2, 3, 4, 4, 5}},
    {"SUBB", {0xC0, 0xD0, 0xF0, 0xE0, 0x18E0}, {2, 3, 4, 4, 5}},
    {"CMPB", {0xC1, 0xD1, 0xF1, 0xE1, 0x18E1}, {2, 3, 4, 4, 5}},
    {"SBCB", {0xC2, 0xD2, 0xF2, 0xE2, 0x18E2}, {2, 3, 4, 4, 5}},
    {"ANDB", {0xC4, 0xD4, 0xF4, 0xE4, 0x18E4}, {2, 3, 4, 4, 5}},
    {"BITB", {0xC5, 0xD5, 0xF5, 0xE5, 0x18E5}, {2, 3, 4, 4, 5}},
    {"EORB", {0xC8, 0xD8, 0xF8, 0xE8, 0x18E8}, {2, 3, 4, 4, 5}},
    {"ADCB", {0xC9, 0xD9, 0xF9, 0xE9, 0x18E9}, {2, 3, 4, 4, 5}},
    {"ORAB", {0xCA, 0xDA, 0xFA, 0xEA, 0x18EA}, {2, 3, 4, 4, 5}},
    {"ADDB", {0xCB, 0xDB, 0xFB, 0xEB, 0x18EB}, {2, 3, 4, 4, 5}},
    // 16-bit arithmetic and compares
    {"SUBD", {0x83, 0x93, 0xB3, 0xA3, 0x18A3}, {4, 5, 6, 6, 7}},
    {"ADDD", {0xC3, 0xD3, 0xF3, 0xE3, 0x18E3}, {4, 5, 6, 6, 7}},
    {"CPX", {0x8C, 0x9C, 0xBC, 0xAC, 0xCDAC}, {4, 5, 6, 6, 7}},
    {"CPY", {0x188C, 0x189C, 0x18BC, 0x1AAC, 0x18AC}, {5, 6, 7, 7, 7}},
    {"CPD", {0x1A83, 0x1A93, 0x1AB3, 0x1AA3, 0xCDA3}, {5, 6, 7, 7, 7}},
    // unary memory operations
    {"NEG", {0, 0, 0x70, 0x60, 0x1860}, {0, 0, 6, 6, 7}},
    {"COM", {0, 0, 0x73, 0x63, 0x1863}, {0, 0, 6, 6, 7}},
    {"LSR", {0, 0, 0x74, 0x64, 0x1864}, {0, 0, 6, 6, 7}},
    {"ROR", {0, 0, 0x76, 0x66, 0x1866}, {0, 0, 6, 6, 7}},
    {"ASR", {0, 0, 0x77, 0x67, 0x1867}, {0, 0, 6, 6, 7}},
    {"ASL", {0, 0, 0x78, 0x68, 0x1868}, {0, 0, 6, 6, 7}},
    {"ROL", {0, 0, 0x79, 0x69, 0x1869}, {0, 0, 6, 6, 7}},
    {"DEC", {0, 0, 0x7A, 0x6A, 0x186A}, {0, 0, 6, 6, 7}},
    {"INC", {0, 0, 0x7C, 0x6C, 0x186C}, {0, 0, 6, 6, 7}},
    {"TST", {0, 0, 0x7D, 0x6D, 0x186D}, {0, 0, 6, 6, 7}},
    {"CLR", {0, 0, 0x7F, 0x6F, 0x186F}, {0, 0, 6, 6, 7}},
    // loads and stores
    {"LDAA", {0x86, 0x96, 0xB6, 0xA6, 0x18A6}, {2, 3, 4, 4, 5}},
    {"LDAB", {0xC6, 0xD6, 0xF6, 0xE6, 0x18E6}, {2, 3, 4, 4, 5}},
    {"STAA", {0, 0x97, 0xB7, 0xA7, 0x18A7}, {0, 3, 4, 4, 5}},
    {"STAB", {0, 0xD7, 0xF7, 0xE7, 0x18E7}, {0, 3, 4, 4, 5}},
    {"LDD", {0xCC, 0xDC, 0xFC, 0xEC, 0x18EC}, {3, 4, 5, 5, 6}},
    {"LDX", {0xCE, 0xDE, 0xFE, 0xEE, 0xCDEE}, {3, 4, 5, 5, 6}},
    {"LDS", {0x8E, 0x9E, 0xBE, 0xAE, 0x18AE}, {3, 4, 5, 5, 6}},
    {"STD", {0, 0xDD, 0xFD, 0xED, 0x18ED}, {0, 4, 5, 5, 6}},
    {"STX", {0, 0xDF, 0xFF, 0xEF, 0xCDEF}, {0, 4, 5, 5, 6}},
    {"STS", {0, 0x9F, 0xBF, 0xAF, 0x18AF}, {0, 4, 5, 5, 6}},
    {"LDY", {0x18CE, 0x18DE, 0x18FE, 0x1AEE, 0x18EE}, {4, 5, 6, 6, 6}},
    {"STY", {0, 0x18DF, 0x18FF, 0x1AEF, 0x18EF}, {0, 5, 6, 6, 6}},
    // bit manipulation
    {"BSET", {0, 0x14, 0, 0x1C, 0x181C}, {0, 6, 0, 7, 8}},
    {"BCLR", {0, 0x15, 0, 0x1D, 0x181D}, {0, 6, 0, 7, 8}},
    {"BRSET", {0, 0x12, 0, 0x1E, 0x181E}, {0, 6, 0, 7, 8}},
    {"BRCLR", {0, 0x13, 0, 0x1F, 0x181F}, {0, 6, 0, 7, 8}},
    // jumps and calls
    {"JMP", {0, 0, 0x7E, 0x6E, 0x186E}, {0, 0, 3, 3, 4}},
    {"JSR", {0, 0x9D, 0xBD, 0xAD, 0x18AD}, {0, 5, 6, 6, 7}},
};

struct InherentRow {
    const char* mnemonic;
    Code opcode;
    int cycles;
};

const InherentRow kInherentRows[] = {
    {"NOP", 0x01, 2}, {"IDIV", 0x02, 41}, {"FDIV", 0x03, 41}, {"LSRD", 0x04, 3},
    {"ASLD", 0x05, 3}, {"TAP", 0x06, 2},   {"TPA", 0x07, 2},   {"INX", 0x08, 3},
    {"DEX", 0x09, 3},  {"CLV", 0x0A, 2},   {"SEV", 0x0B, 2},   {"CLC", 0x0C, 2},
    {"SEC", 0x0D, 2},  {"CLI", 0x0E, 2},   {"SEI", 0x0F, 2},   {"SBA", 0x10, 2},
    {"CBA", 0x11, 2},  {"TAB", 0x16, 2},   {"TBA", 0x17, 2},   {"DAA", 0x19, 2},
    {"ABA", 0x1B, 2},  {"TSX", 0x30, 3},   {"INS", 0x31, 3},   {"PULA", 0x32, 4},
    {"PULB", 0x33, 4}, {"DES", 0x34, 3},   {"TXS", 0x35, 3},   {"PSHA", 0x36, 3},
    {"PSHB", 0x37, 3}, {"PULX", 0x38, 5},  {"RTS", 0x39, 5},   {"ABX", 0x3A, 3},
    {"RTI", 0x3B, 12}, {"PSHX", 0x3C, 4},  {"MUL", 0x3D, 10},  {"SWI", 0x3F, 14},
    {"BSR", 0x8D, 6},  {"XGDX", 0x8F, 3},  {"INY", 0x1808, 4}, {"DEY", 0x1809, 4},
    {"TSY", 0x1830, 4}, {"TYS", 0x1835, 4}, {"PULY", 0x1838, 6}, {"ABY", 0x183A, 4},
    {"PSHY", 0x183C, 5}, {"XGDY", 0x188F, 4},
    // WAI: the step that stacks and waits its first cycle (I set, so it does
    // not wake yet).
    {"WAI", 0x3E, 12},
    // STOP with S set; with S clear see StopWithSClear.
    {"STOP", 0xCF, 2},
    // The sixteen branches.
    {"BRA", 0x20, 3}, {"BRN", 0x21, 3}, {"BHI", 0x22, 3}, {"BLS", 0x23, 3},
    {"BCC", 0x24, 3}, {"BCS", 0x25, 3}, {"BNE", 0x26, 3}, {"BEQ", 0x27, 3},
    {"BVC", 0x28, 3}, {"BVS", 0x29, 3}, {"BPL", 0x2A, 3}, {"BMI", 0x2B, 3},
    {"BGE", 0x2C, 3}, {"BLT", 0x2D, 3}, {"BGT", 0x2E, 3}, {"BLE", 0x2F, 3},
};

// Accumulator forms of the unary operations: two cycles each.
const uint8_t kUnaryColumns[] = {0x0, 0x3, 0x4, 0x6, 0x7, 0x8, 0x9, 0xA, 0xC, 0xD, 0xF};
// clang-format on

std::vector<uint8_t> Bytes(Code code) {
    std::vector<uint8_t> b;
    if (code > 0xFF) b.push_back(uint8_t(code >> 8));
    b.push_back(uint8_t(code));
    // Operand bytes: zero addresses, offsets, masks and immediates keep
    // every access inside RAM or the unmapped space.
    b.insert(b.end(), 4, 0x00);
    return b;
}

// The cycles of one step of the instruction, on a fresh machine with the
// index registers and the stack in RAM.
uint32_t CyclesOf(Code code, uint8_t ccr = Ccr::I | Ccr::X | Ccr::S) {
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.X = 0x9000;
    m.cpu.Y = 0x9100;
    m.cpu.SP = 0x01F0;
    m.cpu.CCR = ccr;
    return m.Run(Bytes(code));
}

std::string Hex(Code code) {
    char text[8];
    std::snprintf(text, sizeof text, code > 0xFF ? "%04X" : "%02X", code);
    return text;
}

std::set<Code> DefinedOpcodes() {
    std::set<Code> defined;
    for (const ModeRow& row : kModeRows)
        for (Code c : row.opcode)
            if (c) defined.insert(c);
    for (const InherentRow& row : kInherentRows)
        defined.insert(row.opcode);
    for (uint8_t col : kUnaryColumns) {
        defined.insert(uint8_t(0x40 + col));
        defined.insert(uint8_t(0x50 + col));
    }
    for (Code prefix : {0x18, 0x1A, 0xCD})
        defined.insert(Code(prefix));
    return defined;
}

TEST(CycleCount, EveryOpcodeInEveryModeAndEveryIllegalByte) {
    for (const ModeRow& row : kModeRows) {
        for (int mode = 0; mode < kModes; ++mode) {
            if (!row.opcode[mode]) continue;
            EXPECT_EQ(CyclesOf(row.opcode[mode]), uint32_t(row.cycles[mode]))
                << row.mnemonic << " mode " << mode << " opcode " << Hex(row.opcode[mode]);
        }
    }
    for (const InherentRow& row : kInherentRows)
        EXPECT_EQ(CyclesOf(row.opcode), uint32_t(row.cycles))
            << row.mnemonic << " opcode " << Hex(row.opcode);
    for (uint8_t col : kUnaryColumns) {
        EXPECT_EQ(CyclesOf(uint8_t(0x40 + col)), 2u) << Hex(uint8_t(0x40 + col));
        EXPECT_EQ(CyclesOf(uint8_t(0x50 + col)), 2u) << Hex(uint8_t(0x50 + col));
    }

    // Every other byte of pages 1 to 4 (TEST included outside special test
    // mode) traps as SWI does: 14 cycles on page 1, 15 after a prefix, the
    // nine-byte frame with the address of the first byte (the prefix) as the
    // return address, I set and nothing else of CCR changed.
    const std::set<Code> defined = DefinedOpcodes();
    for (Code prefix : {0x00, 0x18, 0x1A, 0xCD}) {
        for (unsigned byte = 0; byte < 256; ++byte) {
            const Code code = Code(prefix << 8 | byte);
            if (defined.count(code)) continue;
            Machine m(Machine::Setup::VectorStubs);
            m.cpu.SP = 0x01F0;
            m.cpu.CCR = 0xC5;
            const uint32_t cycles = m.Run(Bytes(code));
            EXPECT_EQ(cycles, prefix ? 15u : 14u) << "illegal " << Hex(code);
            EXPECT_EQ(m.cpu.PC, Machine::VectorTarget(0x38)) << "illegal " << Hex(code);
            EXPECT_EQ(m.cpu.SP, 0x01F0 - 9) << "illegal " << Hex(code);
            EXPECT_EQ(m.cpu.CCR, 0xD5) << "illegal " << Hex(code);
            EXPECT_EQ(m.Peek16(0x01F0 - 1), Machine::kCode) << "illegal " << Hex(code);
            EXPECT_EQ(m.cpu.memory.Read(0x01F0 - 8), 0xC5) << "illegal " << Hex(code);
        }
    }
}

TEST(CycleCount, StopWithSClearCostsOneCyclePerStep) {
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.CCR = Ccr::I | Ccr::X;
    EXPECT_EQ(m.Run({0xCF}), 1u);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(m.StepCycles(), 1u);
    EXPECT_EQ(m.cpu.PC, Machine::kCode);
}

TEST(CycleCount, TestOpcodeInSpecialTestModeCountsOneCyclePerStep) {
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.mode = 1;
    EXPECT_EQ(m.Run({0x00}), 1u);
    EXPECT_EQ(m.StepCycles(), 1u);
    EXPECT_EQ(m.cpu.PC, Machine::kCode);
}

}  // namespace
