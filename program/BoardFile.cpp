// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/BoardFile.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>

#include "periph/ChipVariants.h"
#include "program/BuiltInBoards.h"
#include "program/InputFile.h"

#define TOML_EXCEPTIONS 0
#include <toml++/toml.h>

#ifndef VELMORA_BOARD_DIR
#define VELMORA_BOARD_DIR "/usr/share/velmora/boards"
#endif

namespace {

constexpr size_t kMaxBoardFileSize = size_t(1) << 20;

std::string Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Reads one board file's table; the first fault ends it.
class CReader {
public:
    CReader(const std::string& path_, bool checkImages_, SBoardError& error_)
        : path(path_), checkImages(checkImages_), error(error_) {}

    bool Read(const toml::table& top, SBoardDescription& board);

private:
    bool Fail(const toml::source_region& where, const std::string& message) {
        error.file = path;
        error.line = int(where.begin.line);
        error.column = int(where.begin.column);
        error.message = message;
        return false;
    }
    bool Int(const toml::key& key, const toml::node& node, int64_t low, int64_t high, int64_t& out);
    bool Address(const toml::key& key, const toml::node& node, uint16_t& out) {
        int64_t v = 0;
        if (!Int(key, node, 0, 0xFFFF, v)) return false;
        out = uint16_t(v);
        return true;
    }
    bool String(const toml::key& key, const toml::node& node, std::string& out);
    bool Image(const toml::key& key, const toml::node& node, std::string& out);
    bool Memory(const toml::table& t, SBoardDescription& board);
    bool Device(const toml::table& t, SBoardDescription& board);
    bool Tables(const toml::key& key, const toml::node& node,
                bool (CReader::*each)(const toml::table&, SBoardDescription&),
                SBoardDescription& board);

    const std::string& path;
    bool checkImages;
    SBoardError& error;
};

bool CReader::Int(const toml::key& key, const toml::node& node, int64_t low, int64_t high,
                  int64_t& out) {
    const auto* v = node.as_integer();
    if (!v) return Fail(node.source(), "'" + std::string(key.str()) + "' must be an integer");
    out = v->get();
    if (out < low || out > high) {
        char range[64];
        std::snprintf(range, sizeof range, "0x%llX..0x%llX", (unsigned long long)low,
                      (unsigned long long)high);
        return Fail(node.source(), "'" + std::string(key.str()) + "' must be within " + range);
    }
    return true;
}

bool CReader::String(const toml::key& key, const toml::node& node, std::string& out) {
    const auto* v = node.as_string();
    if (!v) return Fail(node.source(), "'" + std::string(key.str()) + "' must be a string");
    out = v->get();
    return true;
}

bool CReader::Image(const toml::key& key, const toml::node& node, std::string& out) {
    std::string name;
    if (!String(key, node, name)) return false;
    if (name.empty()) return Fail(node.source(), "'" + std::string(key.str()) + "' is empty");
    std::filesystem::path p(name);
    if (p.is_relative() && !path.empty()) p = std::filesystem::path(path).parent_path() / p;
    out = p.lexically_normal().string();
    if (!checkImages) return true;
    std::string why;
    if (!InputFile::Check(out, why))
        return Fail(node.source(), "image '" + name + "' (" + out + "): " + why +
                                       (key.str() == "rom_image"
                                            ? "; the board needs its ROM image there (see the "
                                              "board file's comments)"
                                            : ""));
    return true;
}

bool CReader::Tables(const toml::key& key, const toml::node& node,
                     bool (CReader::*each)(const toml::table&, SBoardDescription&),
                     SBoardDescription& board) {
    const std::string k(key.str());
    const auto* array = node.as_array();
    if (!array) return Fail(node.source(), "'" + k + "' must be written [[" + k + "]]");
    for (const toml::node& item : *array) {
        const auto* t = item.as_table();
        if (!t) return Fail(item.source(), "each '" + k + "' must be a table ([[" + k + "]])");
        if (!(this->*each)(*t, board)) return false;
    }
    return true;
}

bool CReader::Memory(const toml::table& t, SBoardDescription& board) {
    SBoardMemory m;
    m.line = int(t.source().begin.line);
    m.column = int(t.source().begin.column);
    bool haveKind = false, haveFrom = false, haveTo = false;
    const toml::node* imageNode = nullptr;
    const toml::key* imageKey = nullptr;
    for (auto&& [key, node] : t) {
        const std::string_view k = key.str();
        if (k == "kind") {
            std::string kind;
            if (!String(key, node, kind)) return false;
            if (kind == "ram")
                m.kind = SBoardMemory::Kind::Ram;
            else if (kind == "rom")
                m.kind = SBoardMemory::Kind::Rom;
            else
                return Fail(node.source(), "unknown memory kind '" + kind + "' (ram or rom)");
            haveKind = true;
        } else if (k == "from") {
            if (!Address(key, node, m.from)) return false;
            haveFrom = true;
        } else if (k == "to") {
            if (!Address(key, node, m.to)) return false;
            haveTo = true;
        } else if (k == "image") {
            imageNode = &node;
            imageKey = &key;
        } else {
            return Fail(key.source(), "unknown key '" + std::string(k) + "' in [[memory]]");
        }
    }
    const toml::source_region& at = t.source();
    if (!haveKind) return Fail(at, "[[memory]] needs 'kind' (ram or rom)");
    if (!haveFrom || !haveTo) return Fail(at, "[[memory]] needs 'from' and 'to'");
    if (m.to < m.from) return Fail(at, "[[memory]]: 'to' is below 'from'");
    if (imageNode) {
        if (m.kind != SBoardMemory::Kind::Rom)
            return Fail(imageKey->source(), "'image' is only for kind = \"rom\"");
        if (!Image(*imageKey, *imageNode, m.image)) return false;
    }
    for (const SBoardMemory& other : board.memory)
        if (m.from <= other.to && other.from <= m.to) {
            char text[96];
            std::snprintf(text, sizeof text,
                          "memory %04X-%04X overlaps memory %04X-%04X of line %d", m.from, m.to,
                          other.from, other.to, other.line);
            return Fail(at, text);
        }
    board.memory.push_back(std::move(m));
    return true;
}

bool CReader::Device(const toml::table& t, SBoardDescription& board) {
    SDeviceSpec d;
    d.line = int(t.source().begin.line);
    d.column = int(t.source().begin.column);
    for (auto&& [key, node] : t) {
        const std::string k(key.str());
        if (k == "kind" || k == "name") {
            if (!String(key, node, k == "kind" ? d.kind : d.name)) return false;
            continue;
        }
        if (const auto* i = node.as_integer())
            d.options[k] = int64_t(i->get());
        else if (const auto* b = node.as_boolean())
            d.options[k] = bool(b->get());
        else if (const auto* f = node.as_floating_point())
            d.options[k] = double(f->get());
        else if (const auto* s = node.as_string())
            d.options[k] = std::string(s->get());
        else if (const auto* a = node.as_array()) {
            std::vector<std::string> items;
            for (const toml::node& e : *a) {
                const auto* es = e.as_string();
                if (!es) return Fail(e.source(), "'" + k + "' must be a list of strings");
                items.push_back(std::string(es->get()));
            }
            d.options[k] = std::move(items);
        } else
            return Fail(node.source(),
                        "'" + k +
                            "' must be a number, true or false, a string or a list of "
                            "strings");
    }
    if (d.kind.empty()) return Fail(t.source(), "[[device]] needs 'kind'");
    if (d.name.empty()) return Fail(t.source(), "[[device]] needs 'name'");
    for (const SDeviceSpec& other : board.devices)
        if (other.name == d.name)
            return Fail(t.source(), "a device named '" + d.name + "' is on line " +
                                        std::to_string(other.line) + " already");
    board.devices.push_back(std::move(d));
    return true;
}

bool CReader::Read(const toml::table& top, SBoardDescription& board) {
    const toml::node* chipNode = nullptr;
    const toml::node* romNode = nullptr;
    const toml::key* romKey = nullptr;
    bool haveName = false, haveMode = false, haveBus = false;
    for (auto&& [key, node] : top) {
        const std::string_view k = key.str();
        if (k == "name") {
            if (!String(key, node, board.name)) return false;
            if (board.name.empty()) return Fail(node.source(), "'name' is empty");
            haveName = true;
        } else if (k == "chip") {
            if (!String(key, node, board.chip)) return false;
            const SChipVariant* v = ChipVariants::Find(board.chip);
            if (!v)
                return Fail(node.source(),
                            "unknown chip '" + board.chip + "' (" + ChipVariants::NameList() + ")");
            board.chip = v->name;
            chipNode = &node;
        } else if (k == "mode") {
            std::string mode;
            if (!String(key, node, mode)) return false;
            static const std::map<std::string, int> kModes = {
                {"bootstrap", 0}, {"test", 1}, {"single-chip", 2}, {"expanded", 3}};
            const auto it = kModes.find(mode);
            if (it == kModes.end())
                return Fail(node.source(),
                            "unknown mode '" + mode + "' (single-chip, expanded, bootstrap, test)");
            board.mode = it->second;
            haveMode = true;
        } else if (k == "config") {
            int64_t v = 0;
            if (!Int(key, node, 0, 0xFF, v)) return false;
            board.config = uint8_t(v);
        } else if (k == "start") {
            uint16_t a = 0;
            if (!Address(key, node, a)) return false;
            board.start = a;
        } else if (k == "rom_image") {
            romNode = &node;
            romKey = &key;
        } else if (k == "bus_ports") {
            const auto* b = node.as_boolean();
            if (!b) return Fail(node.source(), "'bus_ports' must be true or false");
            board.busPorts = b->get();
            haveBus = true;
        } else if (k == "pseudo_vectors") {
            int64_t v = 0;
            if (!Int(key, node, 0, 0xFFC0, v)) return false;
            board.pseudoVectors = uint16_t(v);
        } else if (k == "source") {
            if (!String(key, node, board.source)) return false;
        } else if (k == "memory") {
            if (!Tables(key, node, &CReader::Memory, board)) return false;
        } else if (k == "device") {
            if (!Tables(key, node, &CReader::Device, board)) return false;
        } else {
            return Fail(key.source(), "unknown key '" + std::string(k) + "'");
        }
    }
    const toml::source_region start{{1, 1}, {1, 1}, nullptr};
    if (!haveName) return Fail(start, "the board has no 'name'");
    if (!chipNode)
        return Fail(start,
                    "the board names no 'chip' (" + std::string(ChipVariants::NameList()) + ")");
    if (!haveMode)
        return Fail(start, "the board has no 'mode' (single-chip, expanded, bootstrap, test)");
    if (!haveBus) board.busPorts = board.mode == 3 || board.mode == 1;
    if (romNode) {
        if (!ChipVariants::Find(board.chip)->HasRom())
            return Fail(romKey->source(), "the " + board.chip + " has no ROM for 'rom_image'");
        if (!Image(*romKey, *romNode, board.romImage)) return false;
    }
    return true;
}

// toml++ 3.3 can reach a point it marks unreachable (undefined behaviour)
// when it tests a character outside ASCII for whitespace, which it does in
// many places (wherever it records text for a key or a message, in
// multi-line strings, between tokens, and in broken documents where a
// reader of our own cannot tell strings and comments as it does). Board
// files are therefore ASCII: the first other byte is refused here, with its
// place, before the text reaches the parser.
bool FindNonAscii(std::string_view text, int& line, int& column) {
    line = 1;
    size_t lineStart = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n') {
            ++line;
            lineStart = i + 1;
        } else if (static_cast<unsigned char>(text[i]) >= 0x80) {
            column = int(i - lineStart) + 1;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string SBoardError::Text() const {
    std::string s = file.empty() ? std::string("built-in board") : file;
    if (line > 0) s += ":" + std::to_string(line) + ":" + std::to_string(column);
    return s + ": " + message;
}

namespace BoardFile {

bool ReadText(std::string_view text, const std::string& path, SBoardDescription& board,
              SBoardError& error, bool checkImages) {
    error = SBoardError();
    SBoardDescription read;
    read.path = path;
    if (int line = 0, column = 0; FindNonAscii(text, line, column)) {
        error.file = path;
        error.line = line;
        error.column = column;
        error.message = "a character outside ASCII (a board file is ASCII text)";
        return false;
    }
    toml::parse_result parsed = toml::parse(text, path);
    if (!parsed) {
        const toml::parse_error& e = parsed.error();
        error.file = path;
        error.line = int(e.source().begin.line);
        error.column = int(e.source().begin.column);
        error.message = std::string(e.description());
        return false;
    }
    CReader reader(path, checkImages, error);
    if (!reader.Read(parsed.table(), read)) return false;
    board = std::move(read);
    return true;
}

bool ReadFile(const std::string& path, SBoardDescription& board, SBoardError& error) {
    std::string text, why;
    error = SBoardError();
    if (!InputFile::Read(path, text, why)) {
        error.file = path;
        error.message = why;
        return false;
    }
    if (text.size() > kMaxBoardFileSize) {
        error.file = path;
        error.message = "is larger than 1 MiB";
        return false;
    }
    return ReadText(text, path, board, error);
}

const SBoardDescription& BuiltIn(int boardMode) {
    static const std::vector<SBoardDescription> boards = [] {
        std::vector<SBoardDescription> list;
        for (const char* text : kBuiltInBoardTexts) {
            SBoardDescription b;
            SBoardError e;
            ReadText(text, "", b, e, false);
            list.push_back(std::move(b));
        }
        return list;
    }();
    return boards[size_t(std::clamp(boardMode, 1, 3) - 1)];
}

int BuiltInNumber(std::string_view name) {
    static constexpr const char* kOptionNames[3] = {"brief-case", "rug-warrior-bootstrap",
                                                    "rug-warrior-expanded"};
    const std::string n = Lower(name);
    for (int i = 1; i <= 3; ++i)
        if (n == Lower(BuiltIn(i).name) || n == kOptionNames[i - 1]) return i;
    return 0;
}

std::vector<std::string> SearchDirectories() {
    std::vector<std::string> dirs;
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    if (xdg && *xdg == '/')
        dirs.push_back(std::string(xdg) + "/velmora/boards");
    else if (const char* home = std::getenv("HOME"); home && *home)
        dirs.push_back(std::string(home) + "/.config/velmora/boards");
    dirs.push_back(VELMORA_BOARD_DIR);
    return dirs;
}

std::vector<SBoardDescription> AllBoards(std::vector<SBoardError>* errors) {
    std::vector<SBoardDescription> boards;
    for (int i = 1; i <= 3; ++i)
        boards.push_back(BuiltIn(i));
    for (const std::string& dir : SearchDirectories()) {
        std::error_code ec;
        std::vector<std::string> files;
        for (std::filesystem::directory_iterator it(dir, ec), end; !ec && it != end;
             it.increment(ec))
            if (it->path().extension() == ".toml") files.push_back(it->path().string());
        std::sort(files.begin(), files.end());
        for (const std::string& f : files) {
            SBoardDescription b;
            SBoardError e;
            if (!ReadFile(f, b, e)) {
                if (errors) errors->push_back(e);
                continue;
            }
            const bool seen = std::any_of(boards.begin(), boards.end(), [&](const auto& o) {
                return Lower(o.name) == Lower(b.name);
            });
            if (!seen) boards.push_back(std::move(b));
        }
    }
    return boards;
}

bool Resolve(const std::string& what, SBoardDescription& board, SBoardError& error) {
    error = SBoardError();
    const bool isPath = what.find('/') != std::string::npos ||
                        (what.size() > 5 && what.compare(what.size() - 5, 5, ".toml") == 0);
    if (isPath) return ReadFile(what, board, error);
    if (const int n = BuiltInNumber(what)) {
        board = BuiltIn(n);
        return true;
    }
    std::vector<SBoardError> errors;
    std::string known;
    for (SBoardDescription& b : AllBoards(&errors)) {
        const std::string stem =
            b.path.empty() ? std::string() : std::filesystem::path(b.path).stem().string();
        if (Lower(b.name) == Lower(what) || (!stem.empty() && Lower(stem) == Lower(what))) {
            board = std::move(b);
            return true;
        }
        known += (known.empty() ? "" : ", ") + b.name;
    }
    for (const SBoardError& e : errors)
        if (std::filesystem::path(e.file).stem().string() == what) {
            error = e;
            return false;
        }
    error.message = "unknown board '" + what + "' (" + known + ")";
    return false;
}

}  // namespace BoardFile
