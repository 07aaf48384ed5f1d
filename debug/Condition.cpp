// SPDX-License-Identifier: GPL-3.0-or-later
#include "debug/Condition.h"

#include <cctype>
#include <initializer_list>

#include "core/Hc11Cpu.h"
#include "program/SymbolTable.h"

namespace {

std::string_view Trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

std::optional<uint32_t> Number(std::string_view s) {
    s = Trim(s);
    int base = 10;
    if (!s.empty() && s.front() == '$') {
        base = 16;
        s.remove_prefix(1);
    } else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
        base = 16;
        s.remove_prefix(2);
    }
    if (s.empty() || s.size() > 8) return std::nullopt;
    uint32_t v = 0;
    for (char c : s) {
        const int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                      : base == 16 && std::isxdigit(static_cast<unsigned char>(c))
                          ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                          : -1;
        if (d < 0) return std::nullopt;
        v = v * uint32_t(base) + uint32_t(d);
    }
    return v;
}

std::string Join(std::initializer_list<std::string_view> parts) {
    std::string s;
    for (std::string_view p : parts)
        s.append(p);
    return s;
}

}  // namespace

bool SCondition::Holds(const CHc11Cpu& cpu) const {
    uint16_t v = 0;
    switch (operand) {
        case Operand::A:
            v = cpu.A;
            break;
        case Operand::B:
            v = cpu.B;
            break;
        case Operand::D:
            v = cpu.D();
            break;
        case Operand::X:
            v = cpu.X;
            break;
        case Operand::Y:
            v = cpu.Y;
            break;
        case Operand::SP:
            v = cpu.SP;
            break;
        case Operand::PC:
            v = cpu.PC;
            break;
        case Operand::CCR:
            v = cpu.CCR;
            break;
        case Operand::Memory:
            v = cpu.memory.View(address);
            break;
    }
    switch (compare) {
        case Compare::Equal:
            return v == value;
        case Compare::NotEqual:
            return v != value;
        case Compare::Less:
            return v < value;
        case Compare::LessEqual:
            return v <= value;
        case Compare::Greater:
            return v > value;
        case Compare::GreaterEqual:
            return v >= value;
    }
    return false;
}

std::optional<SCondition> ParseCondition(std::string_view text, const CSymbolTable* symbols,
                                         std::string& error) {
    using C = SCondition::Compare;
    static constexpr struct {
        const char* text;
        C compare;
    } kOps[] = {{"==", C::Equal},        {"!=", C::NotEqual}, {"<=", C::LessEqual},
                {">=", C::GreaterEqual}, {"<", C::Less},      {">", C::Greater},
                {"=", C::Equal}};
    text = Trim(text);
    size_t at = std::string_view::npos;
    size_t len = 0;
    C compare = C::Equal;
    for (const auto& op : kOps) {
        const size_t p = text.find(op.text);
        if (p != std::string_view::npos && (at == std::string_view::npos || p < at)) {
            at = p;
            len = std::char_traits<char>::length(op.text);
            compare = op.compare;
        }
    }
    if (at == std::string_view::npos) {
        error = Join({"no comparison (==, !=, <, <=, >, >=) in \"", text, "\""});
        return std::nullopt;
    }
    SCondition c;
    c.compare = compare;
    const std::string_view lhs = Trim(text.substr(0, at));
    const std::string_view rhs = Trim(text.substr(at + len));
    std::string reg(lhs);
    for (char& ch : reg)
        ch = char(std::toupper(static_cast<unsigned char>(ch)));
    using O = SCondition::Operand;
    static constexpr struct {
        const char* name;
        O operand;
        uint32_t max;
    } kRegs[] = {{"A", O::A, 0xFF},     {"B", O::B, 0xFF},    {"D", O::D, 0xFFFF},
                 {"X", O::X, 0xFFFF},   {"Y", O::Y, 0xFFFF},  {"SP", O::SP, 0xFFFF},
                 {"PC", O::PC, 0xFFFF}, {"CCR", O::CCR, 0xFF}};
    uint32_t max = 0xFF;
    bool known = false;
    for (const auto& r : kRegs) {
        if (reg == r.name) {
            c.operand = r.operand;
            max = r.max;
            known = true;
        }
    }
    if (!known) {
        if (lhs.size() < 3 || lhs.front() != '[' || lhs.back() != ']') {
            error = Join({"\"", lhs,
                          "\" is no register (A, B, D, X, Y, SP, PC, CCR) or memory byte "
                          "([address])"});
            return std::nullopt;
        }
        const auto address = ParseAddress(lhs.substr(1, lhs.size() - 2), symbols);
        if (!address) {
            error = Join({"bad address ", lhs});
            return std::nullopt;
        }
        c.operand = O::Memory;
        c.address = *address;
    }
    const auto value = Number(rhs);
    if (!value || *value > max) {
        error = Join({"bad value \"", rhs, "\""});
        return std::nullopt;
    }
    c.value = uint16_t(*value);
    return c;
}
