#include "cli/SymbolArgs.h"

#include "program/SymbolTable.h"

#include <cstdio>
#include <cstdlib>

namespace SymbolArgs {

namespace {

bool NameChar(char c, bool first) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '.' || c == '$' ||
           (!first && c >= '0' && c <= '9');
}

bool HexOffset(const std::string& s) {
    size_t i = 0;
    if (s.size() > 1 && s[0] == '$')
        i = 1;
    else if (s.size() > 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X'))
        i = 2;
    if (i >= s.size()) return false;
    for (; i < s.size(); ++i) {
        const char c = s[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')))
            return false;
    }
    return true;
}

// Why a symbolic address has no value: a symbol with an offset that leaves
// the 64 KiB, or a name the program does not have. Ends in " of ", before
// the program's name.
std::string WhyNotAnAddress(const std::string& text, const CSymbolTable& symbols) {
    const size_t sign = text.find_last_of("+-");
    if (sign != std::string::npos && sign > 0) {
        const std::string name = text.substr(0, sign);
        const auto base = symbols.Find(name);
        std::string digits = text.substr(sign + 1);
        if (digits.rfind("$", 0) == 0) digits.erase(0, 1);
        if (digits.rfind("0x", 0) == 0 || digits.rfind("0X", 0) == 0) digits.erase(0, 2);
        char* end = nullptr;
        const unsigned long offset = std::strtoul(digits.c_str(), &end, 16);
        if (base && !digits.empty() && digits.size() <= 8 && *end == '\0') {
            const long sum =
                text[sign] == '+' ? long(*base) + long(offset) : long(*base) - long(offset);
            char value[64];
            std::snprintf(value, sizeof value, "%s%lX", sum < 0 ? "-" : "", std::labs(sum));
            char base4[8];
            std::snprintf(base4, sizeof base4, "%04X", *base);
            return "is " + name + " (" + base4 + ") " + text[sign] + " " + text.substr(sign + 1) +
                   " = " + value + ", " + (sum < 0 ? "below 0000" : "past FFFF") +
                   ", outside the address space of ";
        }
    }
    return "is not a symbol of ";
}

bool Lookup(const std::string& option, const std::string& text, const CSymbolTable* symbols,
            const std::string& program, uint16_t& address, std::string& error) {
    if (!symbols || symbols->Empty()) {
        error = option + ": '" + text + "' names a symbol, but " + program +
                " has no symbol table (only ELF executables have one)";
        return false;
    }
    const auto a = ParseAddress(text, symbols);
    if (!a) {
        error = option + ": '" + text + "' " + WhyNotAnAddress(text, *symbols) + program;
        return false;
    }
    address = *a;
    return true;
}

}  // namespace

bool IsSymbolText(const std::string& text) {
    if (text.empty() || !NameChar(text[0], true)) return false;
    size_t i = 1;
    while (i < text.size() && NameChar(text[i], false))
        ++i;
    if (i == text.size()) return true;
    if (text[i] != '+' && text[i] != '-') return false;
    return HexOffset(text.substr(i + 1));
}

bool Resolve(CRunOptions& o, const CSymbolTable* symbols, std::string& error) {
    for (const CRunOptions::CBreakSymbol& b : o.breakSymbols)
        if (!Lookup("--break", b.text, symbols, o.program, o.breakpoints[b.index], error))
            return false;
    o.breakSymbols.clear();
    for (CMemRange& m : o.mems) {
        if (!m.fromText.empty() && !Lookup("--mem", m.fromText, symbols, o.program, m.from, error))
            return false;
        if (!m.toText.empty() && !Lookup("--mem", m.toText, symbols, o.program, m.to, error))
            return false;
        if (!m.fromText.empty() || !m.toText.empty()) {
            if (m.from > m.to) {
                error = "--mem: '" + (m.fromText.empty() ? std::string("?") : m.fromText) + ":" +
                        (m.toText.empty() ? std::string("?") : m.toText) +
                        "' is not a range: FROM is above TO";
                return false;
            }
            m.fromText.clear();
            m.toText.clear();
        }
    }
    return true;
}

}  // namespace SymbolArgs
