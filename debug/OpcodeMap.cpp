// SPDX-License-Identifier: GPL-3.0-or-later
#include "debug/OpcodeMap.h"

#include <array>
#include <cstddef>

namespace OpcodeMap {

namespace {

using F = OperandForm;
using Page = std::array<SOpcodeInfo, 256>;
using Pages = std::array<Page, kPages>;

constexpr void Set(Page& p, unsigned op, const char* m, F f, int cycles) {
    p[op] = {m, f, uint8_t(cycles)};
}

// The eight-bit accumulator-memory columns of one row (0x8n..0xFn) in one
// form; `b` picks the B side. Column 7 (store) has no immediate form.
constexpr void AccumulatorRow(Page& p, unsigned base, bool b, F f, int cycles) {
    const char* const a[16] = {"SUBA", "CMPA", "SBCA", nullptr, "ANDA",  "BITA",  "LDAA",  "STAA",
                               "EORA", "ADCA", "ORAA", "ADDA",  nullptr, nullptr, nullptr, nullptr};
    const char* const bb[16] = {"SUBB",  "CMPB",  "SBCB",  nullptr, "ANDB", "BITB",
                                "LDAB",  "STAB",  "EORB",  "ADCB",  "ORAB", "ADDB",
                                nullptr, nullptr, nullptr, nullptr};
    for (unsigned c = 0; c < 16; ++c) {
        const char* m = b ? bb[c] : a[c];
        if (!m || (c == 7 && f == F::Immediate8)) continue;
        Set(p, base + c, m, f, cycles);
    }
}

// The unary columns of rows 0x4n..0x7n.
constexpr void UnaryRow(Page& p, unsigned base, const char* suffix, F f, int cycles) {
    struct Col {
        unsigned c;
        const char* names[3];  // plain, A, B
    };
    constexpr Col cols[] = {
        {0x0, {"NEG", "NEGA", "NEGB"}}, {0x3, {"COM", "COMA", "COMB"}},
        {0x4, {"LSR", "LSRA", "LSRB"}}, {0x6, {"ROR", "RORA", "RORB"}},
        {0x7, {"ASR", "ASRA", "ASRB"}}, {0x8, {"ASL", "ASLA", "ASLB"}},
        {0x9, {"ROL", "ROLA", "ROLB"}}, {0xA, {"DEC", "DECA", "DECB"}},
        {0xC, {"INC", "INCA", "INCB"}}, {0xD, {"TST", "TSTA", "TSTB"}},
        {0xF, {"CLR", "CLRA", "CLRB"}},
    };
    const int which = suffix[0] == 'A' ? 1 : suffix[0] == 'B' ? 2 : 0;
    for (const Col& col : cols)
        Set(p, base + col.c, col.names[which], f, cycles);
}

// One row of the accumulator-memory block: its form and the cycles of its
// eight-bit operations.
struct MemRow {
    unsigned base;
    F form;
    int cycles8;  // LDAA and friends
};

constexpr Pages Build() {
    Pages t{};
    Page& p1 = t[0];
    Page& p2 = t[1];
    Page& p3 = t[2];
    Page& p4 = t[3];

    // Page 1, rows 0x0 to 0x3.
    constexpr struct {
        unsigned op;
        const char* m;
        int cycles;
    } inherent[] = {
        {0x00, "TEST", 0}, {0x01, "NOP", 2},  {0x02, "IDIV", 41}, {0x03, "FDIV", 41},
        {0x04, "LSRD", 3}, {0x05, "ASLD", 3}, {0x06, "TAP", 2},   {0x07, "TPA", 2},
        {0x08, "INX", 3},  {0x09, "DEX", 3},  {0x0A, "CLV", 2},   {0x0B, "SEV", 2},
        {0x0C, "CLC", 2},  {0x0D, "SEC", 2},  {0x0E, "CLI", 2},   {0x0F, "SEI", 2},
        {0x10, "SBA", 2},  {0x11, "CBA", 2},  {0x16, "TAB", 2},   {0x17, "TBA", 2},
        {0x19, "DAA", 2},  {0x1B, "ABA", 2},  {0x30, "TSX", 3},   {0x31, "INS", 3},
        {0x32, "PULA", 4}, {0x33, "PULB", 4}, {0x34, "DES", 3},   {0x35, "TXS", 3},
        {0x36, "PSHA", 3}, {0x37, "PSHB", 3}, {0x38, "PULX", 5},  {0x39, "RTS", 5},
        {0x3A, "ABX", 3},  {0x3B, "RTI", 12}, {0x3C, "PSHX", 4},  {0x3D, "MUL", 10},
        {0x3E, "WAI", 14}, {0x3F, "SWI", 14}, {0x8F, "XGDX", 3},  {0xCF, "STOP", 2},
    };
    for (const auto& i : inherent)
        Set(p1, i.op, i.m, F::Inherent, i.cycles);
    Set(p1, 0x12, "BRSET", F::BranchBitDirect, 6);
    Set(p1, 0x13, "BRCLR", F::BranchBitDirect, 6);
    Set(p1, 0x14, "BSET", F::BitDirect, 6);
    Set(p1, 0x15, "BCLR", F::BitDirect, 6);
    Set(p1, 0x1C, "BSET", F::BitIndexedX, 7);
    Set(p1, 0x1D, "BCLR", F::BitIndexedX, 7);
    Set(p1, 0x1E, "BRSET", F::BranchBitIndexedX, 7);
    Set(p1, 0x1F, "BRCLR", F::BranchBitIndexedX, 7);
    Set(p1, 0x18, nullptr, F::Prefix, 0);
    Set(p1, 0x1A, nullptr, F::Prefix, 0);
    Set(p1, 0xCD, nullptr, F::Prefix, 0);
    constexpr const char* branches[16] = {"BRA", "BRN", "BHI", "BLS", "BCC", "BCS", "BNE", "BEQ",
                                          "BVC", "BVS", "BPL", "BMI", "BGE", "BLT", "BGT", "BLE"};
    for (unsigned i = 0; i < 16; ++i)
        Set(p1, 0x20 + i, branches[i], F::Relative, 3);
    Set(p1, 0x8D, "BSR", F::Relative, 6);

    UnaryRow(p1, 0x40, "A", F::Inherent, 2);
    UnaryRow(p1, 0x50, "B", F::Inherent, 2);
    UnaryRow(p1, 0x60, "", F::IndexedX, 6);
    UnaryRow(p1, 0x70, "", F::Extended, 6);
    Set(p1, 0x6E, "JMP", F::IndexedX, 3);
    Set(p1, 0x7E, "JMP", F::Extended, 3);
    UnaryRow(p2, 0x60, "", F::IndexedY, 7);
    Set(p2, 0x6E, "JMP", F::IndexedY, 4);

    // The accumulator-memory rows of page 1 and their Y twins on page 2.
    constexpr MemRow rows[] = {
        {0x80, F::Immediate8, 2}, {0x90, F::Direct, 3},     {0xA0, F::IndexedX, 4},
        {0xB0, F::Extended, 4},   {0xC0, F::Immediate8, 2}, {0xD0, F::Direct, 3},
        {0xE0, F::IndexedX, 4},   {0xF0, F::Extended, 4},
    };
    for (const MemRow& r : rows)
        AccumulatorRow(p1, r.base, r.base >= 0xC0, r.form, r.cycles8);
    AccumulatorRow(p2, 0xA0, false, F::IndexedY, 5);
    AccumulatorRow(p2, 0xE0, true, F::IndexedY, 5);

    // Sixteen-bit columns: immediate, direct, indexed X, extended.
    constexpr F forms[4] = {F::Immediate16, F::Direct, F::IndexedX, F::Extended};
    constexpr int word[4] = {4, 5, 6, 6};  // SUBD, ADDD, CPX
    constexpr int load[4] = {3, 4, 5, 5};  // LDD, LDX, LDS, and the stores
    for (unsigned m = 0; m < 4; ++m) {
        const unsigned a = 0x80 + 0x10 * m, b = 0xC0 + 0x10 * m;
        Set(p1, a + 0x3, "SUBD", forms[m], word[m]);
        Set(p1, a + 0xC, "CPX", forms[m], word[m]);
        Set(p1, a + 0xE, "LDS", forms[m], load[m]);
        Set(p1, b + 0x3, "ADDD", forms[m], word[m]);
        Set(p1, b + 0xC, "LDD", forms[m], load[m]);
        Set(p1, b + 0xE, "LDX", forms[m], load[m]);
        if (m > 0) {
            Set(p1, a + 0xD, "JSR", forms[m], word[m]);
            Set(p1, a + 0xF, "STS", forms[m], load[m]);
            Set(p1, b + 0xD, "STD", forms[m], load[m]);
            Set(p1, b + 0xF, "STX", forms[m], load[m]);
        }
        // Page 2: CPY, LDY, STY in the same columns as CPX, LDX, STX.
        const F yForm = m == 2 ? F::IndexedY : forms[m];
        Set(p2, a + 0xC, "CPY", yForm, word[m] + 1);
        Set(p2, b + 0xE, "LDY", yForm, load[m] + 1);
        if (m > 0) Set(p2, b + 0xF, "STY", yForm, load[m] + 1);
    }
    // The rest of page 2's indexed-Y row.
    Set(p2, 0xA3, "SUBD", F::IndexedY, 7);
    Set(p2, 0xAD, "JSR", F::IndexedY, 7);
    Set(p2, 0xAE, "LDS", F::IndexedY, 6);
    Set(p2, 0xAF, "STS", F::IndexedY, 6);
    Set(p2, 0xE3, "ADDD", F::IndexedY, 7);
    Set(p2, 0xEC, "LDD", F::IndexedY, 6);
    Set(p2, 0xED, "STD", F::IndexedY, 6);
    Set(p2, 0xEE, "LDY", F::IndexedY, 6);
    Set(p2, 0xEF, "STY", F::IndexedY, 6);
    Set(p2, 0xAC, "CPY", F::IndexedY, 7);
    Set(p2, 0x08, "INY", F::Inherent, 4);
    Set(p2, 0x09, "DEY", F::Inherent, 4);
    Set(p2, 0x1C, "BSET", F::BitIndexedY, 8);
    Set(p2, 0x1D, "BCLR", F::BitIndexedY, 8);
    Set(p2, 0x1E, "BRSET", F::BranchBitIndexedY, 8);
    Set(p2, 0x1F, "BRCLR", F::BranchBitIndexedY, 8);
    Set(p2, 0x30, "TSY", F::Inherent, 4);
    Set(p2, 0x35, "TYS", F::Inherent, 4);
    Set(p2, 0x38, "PULY", F::Inherent, 6);
    Set(p2, 0x3A, "ABY", F::Inherent, 4);
    Set(p2, 0x3C, "PSHY", F::Inherent, 5);
    Set(p2, 0x8F, "XGDY", F::Inherent, 4);

    // Page 3 (0x1A) and page 4 (0xCD).
    Set(p3, 0x83, "CPD", F::Immediate16, 5);
    Set(p3, 0x93, "CPD", F::Direct, 6);
    Set(p3, 0xA3, "CPD", F::IndexedX, 7);
    Set(p3, 0xB3, "CPD", F::Extended, 7);
    Set(p3, 0xAC, "CPY", F::IndexedX, 7);
    Set(p3, 0xEE, "LDY", F::IndexedX, 6);
    Set(p3, 0xEF, "STY", F::IndexedX, 6);
    Set(p4, 0xA3, "CPD", F::IndexedY, 7);
    Set(p4, 0xAC, "CPX", F::IndexedY, 7);
    Set(p4, 0xEE, "LDX", F::IndexedY, 6);
    Set(p4, 0xEF, "STX", F::IndexedY, 6);
    return t;
}

constexpr Pages kPagesTable = Build();

}  // namespace

const SOpcodeInfo& Info(int page, uint8_t opcode) {
    if (page < 0 || page >= kPages) page = 0;
    return kPagesTable[std::size_t(page)][opcode];
}

int PageOfPrefix(uint8_t byte) {
    switch (byte) {
        case 0x18:
            return 1;
        case 0x1A:
            return 2;
        case 0xCD:
            return 3;
        default:
            return 0;
    }
}

uint8_t PrefixOfPage(int page) {
    constexpr uint8_t prefixes[kPages] = {0, 0x18, 0x1A, 0xCD};
    return page > 0 && page < kPages ? prefixes[page] : 0;
}

int OperandBytes(OperandForm form) {
    switch (form) {
        case F::Illegal:
        case F::Prefix:
        case F::Inherent:
            return 0;
        case F::Immediate8:
        case F::Direct:
        case F::IndexedX:
        case F::IndexedY:
        case F::Relative:
            return 1;
        case F::Immediate16:
        case F::Extended:
        case F::BitDirect:
        case F::BitIndexedX:
        case F::BitIndexedY:
            return 2;
        case F::BranchBitDirect:
        case F::BranchBitIndexedX:
        case F::BranchBitIndexedY:
            return 3;
    }
    return 0;
}

}  // namespace OpcodeMap
