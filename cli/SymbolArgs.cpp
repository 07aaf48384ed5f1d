// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SymbolArgs.h"

#include "core/Hc11Cpu.h"
#include "program/HexField.h"
#include "program/LineTable.h"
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
}  // namespace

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

namespace {

// Whether `path` is `file` or ends with "/" and `file`.
bool NamesFile(const std::string& path, const std::string& file) {
    if (path == file) return true;
    return path.size() > file.size() && path[path.size() - file.size() - 1] == '/' &&
           path.compare(path.size() - file.size(), file.size(), file) == 0;
}

}  // namespace

bool ResolveLines(CRunOptions& o, const CLineTable& lines, std::string& error) {
    for (const CBreakLine& b : o.breakLines) {
        const std::string text = b.file + ":" + std::to_string(b.line);
        if (lines.Empty()) {
            error = "--break: '" + text + "': " + o.program +
                    " has no line table (an ELF executable built with -g has one)";
            return false;
        }
        // The file: exactly one of the table's, by its whole path or its
        // last parts.
        const std::vector<std::string>& files = lines.Files();
        std::vector<uint32_t> named;
        for (uint32_t i = 0; i < files.size(); ++i)
            if (files[i] == b.file) named = {i};
        if (named.empty())
            for (uint32_t i = 0; i < files.size(); ++i)
                if (NamesFile(files[i], b.file)) named.push_back(i);
        if (named.empty()) {
            error = "--break: '" + text + "': " + b.file + " is not a source file of " + o.program;
            return false;
        }
        if (named.size() > 1) {
            error = "--break: '" + text + "': " + b.file + " names more than one source file (" +
                    files[named[0]] + ", " + files[named[1]] + ")";
            return false;
        }
        // The lowest address of the first line from b.line on with code.
        const SSourceLine* best = nullptr;
        for (const SSourceLine& row : lines.Rows()) {
            if (row.file != named[0] || row.line < b.line) continue;
            if (!best || row.line < best->line ||
                (row.line == best->line && row.address < best->address))
                best = &row;
        }
        if (!best) {
            error = "--break: '" + text + "': " + files[named[0]] + " has no code at line " +
                    std::to_string(b.line) + " or after it";
            return false;
        }
        o.breakpoints[b.index] = best->address;
    }
    return true;
}

bool ApplySets(const CRunOptions& o, const CSymbolTable* symbols, CHc11Cpu& cpu,
               std::string& error) {
    for (const CRegisterSet& set : o.sets) {
        uint16_t value = 0;
        if (const auto hex = HexField::ReadStrictAddress(set.value))
            value = *hex;
        else if (!Lookup("--set", set.value, symbols, o.program, value, error))
            return false;
        const bool byte = set.reg == "A" || set.reg == "B" || set.reg == "CCR";
        if (byte && value > 0xFF) {
            error =
                "--set: '" + set.reg + "=" + set.value + "' is not a byte for an 8-bit register";
            return false;
        }
        if (set.reg == "A") cpu.A = uint8_t(value);
        if (set.reg == "B") cpu.B = uint8_t(value);
        if (set.reg == "D") {
            cpu.A = uint8_t(value >> 8);
            cpu.B = uint8_t(value);
        }
        if (set.reg == "X") cpu.X = value;
        if (set.reg == "Y") cpu.Y = value;
        if (set.reg == "SP") cpu.SP = value;
        if (set.reg == "CCR") cpu.CCR = uint8_t(value);
        if (set.reg == "PC") cpu.PC = value;
    }
    return true;
}

}  // namespace SymbolArgs
