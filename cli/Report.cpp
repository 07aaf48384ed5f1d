// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/Report.h"

#include <cstdio>

#include "core/Hc11Cpu.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& s, unsigned value, int digits) {
    for (int i = digits - 1; i >= 0; --i)
        s += kHexDigits[(value >> (4 * i)) & 15];
}

// The escape of a character JSON may not hold as it is; false for one it
// may.
bool AppendEscape(std::string& s, unsigned char c) {
    switch (c) {
        case '"':
            s += "\\\"";
            return true;
        case '\\':
            s += "\\\\";
            return true;
        case '\n':
            s += "\\n";
            return true;
        case '\r':
            s += "\\r";
            return true;
        case '\t':
            s += "\\t";
            return true;
        default:
            if (c >= 0x20 && c != 0x7F) return false;
            s += "\\u00";
            AppendHex(s, c, 2);
            return true;
    }
}

// The length of the valid UTF-8 sequence at `p` (of `n` bytes left), or 0:
// no overlong forms, no surrogates, nothing above U+10FFFF.
size_t Utf8Length(const unsigned char* p, size_t n) {
    const unsigned char c = p[0];
    size_t len = 0;
    unsigned min = 0;
    if (c >= 0xC2 && c <= 0xDF)
        len = 2, min = 0x80;
    else if (c >= 0xE0 && c <= 0xEF)
        len = 3, min = 0x800;
    else if (c >= 0xF0 && c <= 0xF4)
        len = 4, min = 0x10000;
    else
        return 0;
    if (n < len) return 0;
    unsigned code = c & (0x3F >> (len - 1));
    for (size_t i = 1; i < len; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
        code = (code << 6) | (p[i] & 0x3F);
    }
    if (code < min || code > 0x10FFFF || (code >= 0xD800 && code <= 0xDFFF)) return 0;
    return len;
}

void AppendString(std::string& s, const char* key, const std::string& text) {
    s += ", \"";
    s += key;
    s += "\": \"" + JsonText(text) + '"';
}

}  // namespace

CStopState TakeStopState(CHc11Cpu& cpu, const std::vector<CMemRange>& mems) {
    CStopState st;
    st.pc = cpu.PC;
    st.a = cpu.A;
    st.b = cpu.B;
    st.d = cpu.D();
    st.x = cpu.X;
    st.y = cpu.Y;
    st.sp = cpu.SP;
    st.ccr = cpu.CCR;
    st.resets = cpu.chipResets;
    for (const CMemRange& m : mems) {
        std::string bytes;
        for (unsigned a = m.from; a <= m.to; ++a)
            bytes += char(cpu.memory.View(uint16_t(a)));
        st.mems.push_back(std::move(bytes));
    }
    return st;
}

std::string RegistersText(const CStopState& st, const CRunResult& run) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "PC=%04X A=%02X B=%02X D=%04X X=%04X Y=%04X SP=%04X CCR=%02X\n"
                  "cycles=%llu steps=%llu",
                  st.pc, st.a, st.b, st.d, st.x, st.y, st.sp, st.ccr,
                  (unsigned long long)run.cycles, (unsigned long long)run.steps);
    std::string s = text;
    if (st.resets) s += " resets=" + std::to_string(st.resets);
    return s + "\n";
}

std::string HexDumpText(const CMemRange& range, const std::string& bytes) {
    std::string s;
    for (unsigned line = range.from; line <= range.to; line += 16) {
        const unsigned last = line + 15 < range.to ? line + 15 : range.to;
        AppendHex(s, line, 4);
        s += ':';
        std::string chars;
        for (unsigned a = line; a < line + 16; ++a) {
            if (a > last) {
                s += "   ";
                continue;
            }
            const uint8_t b = uint8_t(bytes[a - range.from]);
            s += ' ';
            AppendHex(s, b, 2);
            chars += b >= 0x20 && b < 0x7F ? char(b) : '.';
        }
        s += "  |" + chars + "|\n";
    }
    return s;
}

std::string JsonEscaped(const std::string& bytes) {
    std::string s;
    s.reserve(bytes.size());
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (AppendEscape(s, c)) continue;
        if (c >= 0x80) {
            s += "\\u00";
            AppendHex(s, c, 2);
        } else {
            s += ch;
        }
    }
    return s;
}

std::string JsonText(const std::string& text) {
    std::string s;
    s.reserve(text.size());
    const auto* p = reinterpret_cast<const unsigned char*>(text.data());
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (!AppendEscape(s, c)) s += char(c);
            ++i;
        } else if (const size_t n = Utf8Length(p + i, text.size() - i)) {
            s.append(text, i, n);
            i += n;
        } else {
            s += "\\u00";
            AppendHex(s, c, 2);
            ++i;
        }
    }
    return s;
}

std::string JsonReport(const CStopState& st, const CRunResult& run,
                       const std::vector<CMemRange>& mems, const std::string& sciOut,
                       size_t expectPending, const std::string& failSent,
                       const std::string& devices) {
    std::string s = "{\"stop\": \"";
    s += StopName(run.stop);
    s += '"';
    AppendString(s, "stop_detail", run.detail);
    auto number = [&s](const char* key, unsigned long long v) {
        s += ", \"";
        s += key;
        s += "\": " + std::to_string(v);
    };
    number("pc", st.pc);
    number("a", st.a);
    number("b", st.b);
    number("d", st.d);
    number("x", st.x);
    number("y", st.y);
    number("sp", st.sp);
    number("ccr", st.ccr);
    number("cycles", run.cycles);
    number("steps", run.steps);
    number("resets", st.resets);
    s += ", \"mem\": [";
    for (size_t i = 0; i < mems.size() && i < st.mems.size(); ++i) {
        if (i) s += ", ";
        s += "{\"start\": " + std::to_string(mems[i].from) + ", \"bytes\": \"";
        for (const char b : st.mems[i])
            AppendHex(s, uint8_t(b), 2);
        s += "\"}";
    }
    s += "], \"sci_out\": \"" + JsonEscaped(sciOut) + "\"";
    number("expect_pending", expectPending);
    s += ", \"fail_sent\": \"" + JsonEscaped(failSent) + '"';
    if (!st.board.empty()) AppendString(s, "board", st.board);
    if (!st.chip.empty()) AppendString(s, "chip", st.chip);
    if (!devices.empty()) s += ", \"devices\": " + devices;
    return s + "}\n";
}

std::string JsonLoadError(const std::string& detail, const std::vector<S19Problem>& problems) {
    std::string s = "{\"stop\": \"load-error\"";
    AppendString(s, "stop_detail", detail);
    s += ", \"problems\": [";
    for (size_t i = 0; i < problems.size(); ++i) {
        s += i ? ", " : "";
        s += "{\"line\": " + std::to_string(problems[i].line < 0 ? 0 : problems[i].line) +
             ", \"message\": \"" + JsonText(problems[i].message) + "\"}";
    }
    return s + "]}\n";
}

std::string JsonError(const std::string& message) {
    std::string s = "{\"stop\": \"error\"";
    AppendString(s, "stop_detail", message);
    return s + "}\n";
}
