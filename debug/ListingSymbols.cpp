// SPDX-License-Identifier: GPL-3.0-or-later
#include "debug/ListingSymbols.h"

#include <cstring>
#include <optional>

#include "debug/FormattedInput.h"
#include "debug/ListingFormat.h"
#include "program/InputFile.h"
#include "program/SymbolTable.h"

namespace {

bool Blank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\f';
}

bool NameStart(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == '.';
}

bool NameChar(char c) {
    return NameStart(c) || (c >= '0' && c <= '9') || c == '$';
}

// The token at `pos`, up to the next blank.
std::string_view Token(std::string_view line, size_t pos) {
    size_t end = pos;
    while (end < line.size() && !Blank(line[end]))
        ++end;
    return line.substr(pos, end - pos);
}

size_t SkipBlanks(std::string_view line, size_t pos) {
    while (pos < line.size() && Blank(line[pos]))
        ++pos;
    return pos;
}

// A number field of the listing's left part: hex digits, a decimal line
// number, or an ASxxxx cycle count ("[", "3]", "[12]").
bool NumberField(std::string_view t) {
    if (t.empty()) return false;
    for (char c : t)
        if (!std::isxdigit(static_cast<unsigned char>(c)) && c != '[' && c != ']') return false;
    return true;
}

bool IsName(std::string_view t) {
    if (t.empty() || !NameStart(t[0])) return false;
    for (char c : t)
        if (!NameChar(c)) return false;
    return true;
}

bool IsEquate(std::string_view t) {
    std::string u(t);
    for (char& c : u)
        c = char(std::toupper(static_cast<unsigned char>(c)));
    return u == "=" || u == "==" || u == "EQU" || u == ".EQU" || u == ".SET" || u == "SET";
}

// The value of an equate written as a plain number: "0x40", "$40", "64".
std::optional<int32_t> EquateValue(std::string_view rest) {
    size_t pos = SkipBlanks(rest, 0);
    if (pos < rest.size() && rest[pos] == '=') pos = SkipBlanks(rest, pos + 1);
    std::string_view t = Token(rest, pos);
    if (const size_t end = t.find_first_of(";*"); end != std::string_view::npos)
        t = t.substr(0, end);
    if (t.empty()) return std::nullopt;
    size_t used = 0;
    std::optional<int32_t> v;
    if (t[0] == '$') {
        t.remove_prefix(1);
        v = FormattedInput::ScanHex(t, used);
    } else if (t.size() > 2 && t[0] == '0' && (t[1] == 'x' || t[1] == 'X')) {
        v = FormattedInput::ScanHex(t, used);
    } else {
        v = FormattedInput::ScanDecimal(t, used);
    }
    if (!v || used != t.size()) return std::nullopt;
    return v;
}

}  // namespace

CListingSymbolReader::CListingSymbolReader(int dialect_, int32_t offset_, CSymbolTable& symbols_)
    : dialect(dialect_), offset(offset_), symbols(symbols_) {}

void CListingSymbolReader::Add(std::string_view name, int32_t address) {
    if (address < 0 || address > 0xFFFF || name.empty()) return;
    symbols.Add(std::string(name), uint16_t(address));
}

// AS11M: a line with only a line number before its text ("0001   * ...")
// shows where the source field starts.
void CListingSymbolReader::SourceColumnFrom(std::string_view line) {
    size_t pos = 0;
    if (!FormattedInput::ScanDecimal(line, pos)) return;
    const size_t text = SkipBlanks(line, pos);
    if (text < line.size() && text > pos + 10) {
        sourceColumn = text;
        columnKnown = true;
    }
}

void CListingSymbolReader::Line(std::string_view line) {
    const std::optional<int32_t> address = ListingFormat::LineAddress(dialect, line, offset);
    if (dialect == 2) {
        if (!columnKnown && !address) SourceColumnFrom(line);
        // The name in the source field's first column, when there is one.
        std::string_view name;
        if (line.size() > sourceColumn && !Blank(line[sourceColumn]) &&
            Blank(line[sourceColumn - 1]))
            name = Token(line, sourceColumn);
        if (!IsName(name)) name = {};
        if (address) {
            if (!pending.empty()) Add(pending, *address);
            pending.clear();
            if (!name.empty()) Add(name, *address);
            return;
        }
        // An equate whose value is no code byte: "%d %x" then the name.
        size_t pos = 0;
        if (!name.empty() && FormattedInput::ScanDecimal(line, pos)) {
            const auto value = FormattedInput::ScanHex(line, pos);
            const size_t after = SkipBlanks(line, sourceColumn + name.size());
            if (value && pos <= sourceColumn && IsEquate(Token(line, after))) {
                Add(name, *value);
                return;
            }
        }
        if (!name.empty() && name[0] != '*') pending = std::string(name);
        return;
    }

    // The colon dialects: the first token after the number fields. GNU as
    // puts the source after a tab.
    size_t pos = 0;
    if (dialect == 3) {
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) return;
        pos = tab + 1;
    }
    for (;;) {
        pos = SkipBlanks(line, pos);
        if (pos >= line.size()) return;
        const std::string_view t = Token(line, pos);
        if (dialect == 3 || !NumberField(t)) break;
        pos += t.size();
    }
    std::string_view t = Token(line, pos);
    const size_t colon = t.find(':');
    std::string_view label;
    bool equate = false;
    if (colon != std::string_view::npos && colon > 0) {
        label = t.substr(0, colon);
    } else if (IsName(t)) {
        const size_t next = SkipBlanks(line, pos + t.size());
        equate = IsEquate(Token(line, next)) || line.substr(pos + t.size(), 1) == "=";
        if (equate) label = t;
    } else {
        const size_t eq = t.find('=');
        if (eq != std::string_view::npos && eq > 0 && IsName(t.substr(0, eq))) {
            label = t.substr(0, eq);
            equate = true;
        }
    }
    if (!IsName(label)) label = {};
    if (address) {
        if (!pending.empty()) Add(pending, *address);
        pending.clear();
        if (!label.empty()) Add(label, *address);
    } else if (!label.empty() && !equate) {
        pending = std::string(label);
    } else if (!label.empty()) {
        // An equate the listing shows no value for: a plain number is enough.
        const size_t next = SkipBlanks(line, pos + t.size());
        const std::string_view word = Token(line, next);
        size_t rest = IsEquate(word) ? next + word.size() : line.find('=', pos);
        if (rest != std::string_view::npos && rest < line.size())
            if (const auto v = EquateValue(line.substr(rest))) Add(label, *v);
    }
}

bool LoadListingSymbols(const std::string& path, int dialect, int32_t offset, CSymbolTable& symbols,
                        std::string& error) {
    // Through the bounded reader: a regular file of at most 16 MiB.
    std::string text;
    if (!InputFile::Read(path, text, error)) {
        error = path + ": " + error;
        return false;
    }
    CListingSymbolReader reader(dialect, offset, symbols);
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        reader.Line(std::string_view(text).substr(at, end - at));
        at = end + 1;
    }
    return true;
}
