#include "cli/Report.h"

#include <cstdio>

#include "core/Hc11Cpu.h"

namespace {

const char kHexDigits[] = "0123456789ABCDEF";

void AppendHex(std::string& s, unsigned value, int digits) {
    for (int i = digits - 1; i >= 0; --i)
        s += kHexDigits[(value >> (4 * i)) & 15];
}

}  // namespace

std::string RegistersText(const CHc11Cpu& cpu, const CRunResult& run) {
    char text[200];
    std::snprintf(text, sizeof text,
                  "PC=%04X A=%02X B=%02X D=%04X X=%04X Y=%04X SP=%04X CCR=%02X\n"
                  "cycles=%llu steps=%llu",
                  cpu.PC, cpu.A, cpu.B, cpu.D(), cpu.X, cpu.Y, cpu.SP, cpu.CCR,
                  (unsigned long long)run.cycles, (unsigned long long)run.steps);
    std::string s = text;
    if (cpu.chipResets) s += " resets=" + std::to_string(cpu.chipResets);
    return s + "\n";
}

std::string HexDumpText(CHc11Cpu& cpu, const CMemRange& range) {
    const CInspection looking(cpu.io);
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
            const uint8_t b = cpu.memory.Read(uint16_t(a));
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
        switch (c) {
            case '"':
                s += "\\\"";
                break;
            case '\\':
                s += "\\\\";
                break;
            case '\n':
                s += "\\n";
                break;
            case '\r':
                s += "\\r";
                break;
            case '\t':
                s += "\\t";
                break;
            default:
                if (c < 0x20 || c >= 0x7F) {
                    s += "\\u00";
                    AppendHex(s, c, 2);
                } else {
                    s += char(c);
                }
        }
    }
    return s;
}

std::string JsonReport(CHc11Cpu& cpu, const CRunResult& run, const std::vector<CMemRange>& mems,
                       const std::string& sciOut, const std::string& board,
                       const std::string& chip, const std::string& devices) {
    const CInspection looking(cpu.io);
    std::string s = "{\"stop\": \"";
    s += StopName(run.stop);
    s += "\", \"stop_detail\": \"";
    for (char c : run.detail) {
        if (c == '"' || c == '\\') s += '\\';
        if (static_cast<unsigned char>(c) >= 0x20) s += c;
    }
    s += '"';
    auto number = [&s](const char* key, unsigned long long v) {
        s += ", \"";
        s += key;
        s += "\": " + std::to_string(v);
    };
    number("pc", cpu.PC);
    number("a", cpu.A);
    number("b", cpu.B);
    number("d", cpu.D());
    number("x", cpu.X);
    number("y", cpu.Y);
    number("sp", cpu.SP);
    number("ccr", cpu.CCR);
    number("cycles", run.cycles);
    number("steps", run.steps);
    number("resets", cpu.chipResets);
    s += ", \"mem\": [";
    for (size_t i = 0; i < mems.size(); ++i) {
        if (i) s += ", ";
        s += "{\"start\": " + std::to_string(mems[i].from) + ", \"bytes\": \"";
        for (unsigned a = mems[i].from; a <= mems[i].to; ++a)
            AppendHex(s, cpu.memory.Read(uint16_t(a)), 2);
        s += "\"}";
    }
    s += "], \"sci_out\": \"" + JsonEscaped(sciOut) + "\"";
    if (!board.empty()) s += ", \"board\": \"" + JsonEscaped(board) + "\"";
    if (!chip.empty()) s += ", \"chip\": \"" + JsonEscaped(chip) + "\"";
    if (!devices.empty()) s += ", \"devices\": " + devices;
    s += "}\n";
    return s;
}
