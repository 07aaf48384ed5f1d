// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/BoardFileWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace {

void Hex(std::string& out, unsigned v, int digits) {
    char t[16];
    std::snprintf(t, sizeof t, "0x%0*X", digits, v);
    out += t;
}

// One code point of UTF-8 from `s` at `i` (moved past it); U+FFFD for a
// byte that starts none.
uint32_t NextCodePoint(const std::string& s, size_t& i) {
    const auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
    const unsigned char c = byte(i);
    const int n = c >= 0xC2 && c < 0xE0   ? 1
                  : c >= 0xE0 && c < 0xF0 ? 2
                  : c >= 0xF0 && c < 0xF5 ? 3
                                          : -1;
    if (n < 0 || i + size_t(n) >= s.size()) {
        ++i;
        return 0xFFFD;
    }
    uint32_t cp = c & (0x3Fu >> n);
    for (int k = 1; k <= n; ++k) {
        if ((byte(i + size_t(k)) & 0xC0) != 0x80) {
            ++i;
            return 0xFFFD;
        }
        cp = cp << 6 | (byte(i + size_t(k)) & 0x3F);
    }
    const uint32_t least[4] = {0, 0x80, 0x800, 0x10000};
    if (cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) {
        ++i;
        return 0xFFFD;
    }
    i += size_t(n) + 1;
    return cp;
}

// A TOML basic string, in ASCII: everything else escaped.
void Quoted(std::string& out, const std::string& s) {
    out += '"';
    for (size_t i = 0; i < s.size();) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (c >= 0x80) {
            const uint32_t cp = NextCodePoint(s, i);
            char t[16];
            std::snprintf(t, sizeof t, cp > 0xFFFF ? "\\U%08X" : "\\u%04X", unsigned(cp));
            out += t;
            continue;
        }
        ++i;
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    char t[8];
                    std::snprintf(t, sizeof t, "\\u%04X", unsigned(c));
                    out += t;
                } else {
                    out += char(c);
                }
        }
    }
    out += '"';
}

void Key(std::string& out, const std::string& key) {
    bool bare = !key.empty();
    for (char c : key)
        bare = bare && ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                        (c >= '0' && c <= '9') || c == '_' || c == '-');
    if (bare)
        out += key;
    else
        Quoted(out, key);
}

void Number(std::string& out, double v) {
    if (std::isnan(v)) {
        out += "nan";
        return;
    }
    if (std::isinf(v)) {
        out += v < 0 ? "-inf" : "inf";
        return;
    }
    char t[64];
    const auto r = std::to_chars(t, t + sizeof t, v);
    std::string s(t, r.ptr);
    // A float, not an integer, when read back.
    if (s.find_first_of(".e") == std::string::npos) s += ".0";
    out += s;
}

void Value(std::string& out, const std::string& key, const SDeviceSpec::Value& v) {
    if (const auto* i = std::get_if<int64_t>(&v)) {
        if (key == "address" && *i >= 0 && *i <= 0xFFFF)
            Hex(out, unsigned(*i), 4);
        else
            out += std::to_string(*i);
    } else if (const auto* b = std::get_if<bool>(&v)) {
        out += *b ? "true" : "false";
    } else if (const auto* s = std::get_if<std::string>(&v)) {
        Quoted(out, *s);
    } else if (const auto* l = std::get_if<std::vector<std::string>>(&v)) {
        out += '[';
        for (size_t k = 0; k < l->size(); ++k) {
            if (k) out += ", ";
            Quoted(out, (*l)[k]);
        }
        out += ']';
    } else if (const auto* d = std::get_if<double>(&v)) {
        Number(out, *d);
    }
}

std::string Absolute(const std::string& path) {
    std::error_code ec;
    std::filesystem::path p = std::filesystem::absolute(path, ec);
    return (ec ? std::filesystem::path(path) : p).lexically_normal().string();
}

const char* ModeName(int mode) {
    switch (mode) {
        case 0:
            return "bootstrap";
        case 1:
            return "test";
        case 2:
            return "single-chip";
        default:
            return "expanded";
    }
}

}  // namespace

namespace BoardFile {

std::string Text(const SBoardDescription& board) {
    std::string out = "# A board for Velmora.\n";
    out += "name = ";
    Quoted(out, board.name);
    out += "\nchip = ";
    Quoted(out, board.chip);
    out += "\nmode = ";
    Quoted(out, ModeName(board.mode));
    out += "\nbus_ports = ";
    out += board.busPorts ? "true" : "false";
    if (board.config) {
        out += "\nconfig = ";
        Hex(out, *board.config, 2);
    }
    if (board.start) {
        out += "\nstart = ";
        Hex(out, *board.start, 4);
    }
    if (board.pseudoVectors) {
        out += "\npseudo_vectors = ";
        Hex(out, *board.pseudoVectors, 4);
    }
    if (!board.romImage.empty()) {
        out += "\nrom_image = ";
        Quoted(out, Absolute(board.romImage));
    }
    if (!board.source.empty()) {
        out += "\nsource = ";
        Quoted(out, board.source);
    }
    out += '\n';
    for (const SBoardMemory& m : board.memory) {
        out += "\n[[memory]]\nkind = ";
        out += m.kind == SBoardMemory::Kind::Rom ? "\"rom\"" : "\"ram\"";
        out += "\nfrom = ";
        Hex(out, m.from, 4);
        out += "\nto = ";
        Hex(out, m.to, 4);
        if (!m.image.empty()) {
            out += "\nimage = ";
            Quoted(out, Absolute(m.image));
        }
        out += '\n';
    }
    for (const SDeviceSpec& d : board.devices) {
        out += "\n[[device]]\nkind = ";
        Quoted(out, d.kind);
        out += "\nname = ";
        Quoted(out, d.name);
        out += '\n';
        for (const auto& [key, value] : d.options) {
            Key(out, key);
            out += " = ";
            Value(out, key, value);
            out += '\n';
        }
    }
    return out;
}

bool WriteFile(const std::string& path, const SBoardDescription& board, std::string& error) {
    const auto fail = [&](const std::string& why) {
        error = "cannot write " + path + ": " + why;
        return false;
    };
    if (path.empty()) return fail("no file name");
    // Through a link, the file it names is replaced, not the link.
    std::string target = path;
    std::error_code ec;
    if (std::filesystem::is_symlink(path, ec)) {
        const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
        if (ec) return fail(ec.message());
        target = resolved.string();
    }
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) return fail("not a regular file");
    std::string temp = target + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) return fail(std::strerror(errno));
    const std::string text = Text(board);
    const char* p = text.data();
    size_t left = text.size();
    int err = 0;
    while (left && !err) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : EIO;
            break;
        }
        p += n;
        left -= size_t(n);
    }
    if (!err && ::fchmod(fd, exists ? (old.st_mode & 07777) : 0644) != 0) err = errno;
    if (!err && ::fsync(fd) != 0) err = errno;
    if (::close(fd) != 0 && !err) err = errno;
    if (!err && ::rename(temp.c_str(), target.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(temp.c_str());
        return fail(std::strerror(err));
    }
    return true;
}

}  // namespace BoardFile
