// SPDX-License-Identifier: GPL-3.0-or-later
#include "debug/Disassembler.h"

#include "program/SymbolTable.h"

namespace {

void AppendHex(std::string& s, unsigned value, int digits) {
    static constexpr char kDigits[] = "0123456789ABCDEF";
    for (int i = digits - 1; i >= 0; --i)
        s += kDigits[(value >> (4 * i)) & 15];
}

std::string Hex(unsigned value, int digits) {
    std::string s = "$";
    AppendHex(s, value, digits);
    return s;
}

// A code address: its own symbol where it has one, otherwise "$C012".
std::string CodeAddress(uint16_t address, const CSymbolTable* symbols) {
    if (symbols)
        if (const std::string* name = symbols->NameAt(address)) return *name;
    return Hex(address, 4);
}

}  // namespace

std::string SDisassembly::BytesText() const {
    std::string s;
    for (unsigned i = 0; i < length; ++i) {
        if (i) s += ' ';
        AppendHex(s, bytes[i], 2);
    }
    return s;
}

SDisassembly Disassemble(uint16_t address, const std::array<uint8_t, 5>& code,
                         const CSymbolTable* symbols) {
    using F = OperandForm;
    SDisassembly d;
    d.address = address;
    d.bytes = code;
    int page = OpcodeMap::PageOfPrefix(code[0]);
    const unsigned opIndex = page ? 1 : 0;
    const SOpcodeInfo& info = OpcodeMap::Info(page, code[opIndex]);
    if (!info.mnemonic) {
        // A byte no page defines; after a prefix the processor has taken both.
        d.length = uint8_t(opIndex + 1);
        d.mnemonic = "FCB";
        d.operands = Hex(code[0], 2);
        if (page) d.operands += "," + Hex(code[1], 2);
        return d;
    }
    d.legal = true;
    d.form = info.form;
    d.cycles = info.cycles;
    d.mnemonic = info.mnemonic;
    const unsigned o = opIndex + 1;  // first operand byte
    d.length = uint8_t(o + unsigned(OpcodeMap::OperandBytes(info.form)));
    const uint8_t b1 = code[o];
    const uint16_t w = uint16_t(code[o] << 8 | code[o + 1]);
    const auto relative = [&](uint8_t offset) {
        const uint16_t target = uint16_t(address + d.length + int8_t(offset));
        d.target = target;
        return CodeAddress(target, symbols);
    };
    const bool jump = d.mnemonic == "JMP" || d.mnemonic == "JSR";
    switch (info.form) {
        case F::Illegal:
        case F::Prefix:
        case F::Inherent:
            break;
        case F::Immediate8:
            d.operands = "#" + Hex(b1, 2);
            break;
        case F::Immediate16:
            d.operands = "#" + Hex(w, 4);
            break;
        case F::Direct:
            if (jump) {
                d.target = b1;
                if (symbols && symbols->NameAt(b1)) {
                    d.operands = *symbols->NameAt(b1);
                    break;
                }
            }
            d.operands = Hex(b1, 2);
            break;
        case F::Extended:
            if (jump) {
                d.target = w;
                d.operands = CodeAddress(w, symbols);
            } else {
                d.operands = Hex(w, 4);
            }
            break;
        case F::IndexedX:
            d.operands = Hex(b1, 2) + ",X";
            break;
        case F::IndexedY:
            d.operands = Hex(b1, 2) + ",Y";
            break;
        case F::Relative:
            d.operands = relative(b1);
            break;
        case F::BitDirect:
            d.operands = Hex(b1, 2) + " #" + Hex(code[o + 1], 2);
            break;
        case F::BitIndexedX:
            d.operands = Hex(b1, 2) + ",X #" + Hex(code[o + 1], 2);
            break;
        case F::BitIndexedY:
            d.operands = Hex(b1, 2) + ",Y #" + Hex(code[o + 1], 2);
            break;
        case F::BranchBitDirect:
            d.operands = Hex(b1, 2) + " #" + Hex(code[o + 1], 2) + " " + relative(code[o + 2]);
            break;
        case F::BranchBitIndexedX:
            d.operands = Hex(b1, 2) + ",X #" + Hex(code[o + 1], 2) + " " + relative(code[o + 2]);
            break;
        case F::BranchBitIndexedY:
            d.operands = Hex(b1, 2) + ",Y #" + Hex(code[o + 1], 2) + " " + relative(code[o + 2]);
            break;
    }
    return d;
}
