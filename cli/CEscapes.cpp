// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/CEscapes.h"

namespace CEscapes {

namespace {

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

std::optional<std::string> Read(const std::string& text, std::string& error) {
    std::string bytes;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            bytes += text[i];
            continue;
        }
        if (++i == text.size()) {
            error = "a backslash ends the text";
            return std::nullopt;
        }
        const char c = text[i];
        switch (c) {
            case 'n':
                bytes += '\n';
                continue;
            case 'r':
                bytes += '\r';
                continue;
            case 't':
                bytes += '\t';
                continue;
            case 'a':
                bytes += '\a';
                continue;
            case 'b':
                bytes += '\b';
                continue;
            case 'f':
                bytes += '\f';
                continue;
            case 'v':
                bytes += '\v';
                continue;
            case 'e':
                bytes += '\x1B';
                continue;
            case '\\':
            case '"':
            case '\'':
            case '?':
                bytes += c;
                continue;
            default:
                break;
        }
        if (c == 'x') {
            int value = -1;
            size_t digits = 0;
            while (digits < 2 && i + 1 < text.size() && HexDigit(text[i + 1]) >= 0) {
                value = (value < 0 ? 0 : value * 16) + HexDigit(text[++i]);
                ++digits;
            }
            if (value < 0) {
                error = "\\x without a hex digit";
                return std::nullopt;
            }
            bytes += char(value);
            continue;
        }
        if (c >= '0' && c <= '7') {
            int value = c - '0';
            for (int n = 1;
                 n < 3 && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '7'; ++n)
                value = value * 8 + (text[++i] - '0');
            if (value > 0xFF) {
                error = "an octal escape above \\377";
                return std::nullopt;
            }
            bytes += char(value);
            continue;
        }
        error = std::string("unknown escape \\") + c;
        return std::nullopt;
    }
    return bytes;
}

std::string Write(const std::string& bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string s;
    for (const char ch : bytes) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c == '\\' || c == '"') {
            s += '\\';
            s += ch;
        } else if (c == '\n') {
            s += "\\n";
        } else if (c == '\r') {
            s += "\\r";
        } else if (c == '\t') {
            s += "\\t";
        } else if (c >= 0x20 && c < 0x7F) {
            s += ch;
        } else {
            s += "\\x";
            s += kDigits[c >> 4];
            s += kDigits[c & 15];
        }
    }
    return s;
}

}  // namespace CEscapes
