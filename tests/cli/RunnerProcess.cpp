// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunnerProcess.h"

#include <cstring>

#include "tests/support/GnuListing.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

extern char** environ;

namespace {

// Every scratch directory of this test process, removed with all it holds
// when the process ends: also when it only lists its tests, for the test
// cases that make their files while the cases are set up.
struct SScratchDirs {
    std::vector<std::string> dirs;
    ~SScratchDirs() {
        for (const std::string& dir : dirs) {
            std::error_code ignored;
            std::filesystem::remove_all(dir, ignored);
        }
    }
};

std::vector<std::string>& ScratchDirs() {
    static SScratchDirs scratch;
    return scratch.dirs;
}

}  // namespace

// A directory of its own every time: process ids come round again.
std::string ScratchDir() {
    std::string pattern = testing::TempDir() + "velmora-run-XXXXXX";
    if (!mkdtemp(pattern.data())) ADD_FAILURE() << "mkdtemp " << pattern;
    ScratchDirs().push_back(pattern);
    return pattern;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

std::vector<std::string> Entries(const std::string& dir) {
    std::vector<std::string> names;
    if (DIR* d = opendir(dir.c_str())) {
        while (dirent* e = readdir(d))
            if (std::string(e->d_name) != "." && std::string(e->d_name) != "..")
                names.push_back(e->d_name);
        closedir(d);
    }
    std::sort(names.begin(), names.end());
    return names;
}

RunOutput RunVelmora(const std::vector<std::string>& args) {
    return RunVelmora(args, RunSetup{});
}

RunOutput RunVelmora(const std::vector<std::string>& args, const RunSetup& setup) {
    const std::string dir = ScratchDir();
    const std::string outPath = dir + "/stdout", errPath = dir + "/stderr";
    std::vector<std::string> all{VELMORA_RUN};
    all.insert(all.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(
        &actions, 0, setup.stdinPath.empty() ? "/dev/null" : setup.stdinPath.c_str(), O_RDONLY, 0);
    const std::string& out = setup.stdoutPath.empty() ? outPath : setup.stdoutPath;
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0600);
    RunOutput r;
    pid_t pid = 0;
    if (posix_spawn(&pid, VELMORA_RUN, &actions, nullptr, argv.data(), environ) == 0) {
        if (setup.signal) {
            usleep(useconds_t(setup.signalAfterMs) * 1000);
            kill(pid, setup.signal);
        }
        int status = 0;
        if (waitpid(pid, &status, 0) == pid) {
            if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
            if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
        }
    }
    posix_spawn_file_actions_destroy(&actions);
    r.out = ReadFile(outPath);
    r.err = ReadFile(errPath);
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return r;
}

std::string Program(const char* name) {
    return std::string(VELMORA_PROGRAM_DIR) + "/" + name + ".s19";
}

std::string Hex(uint16_t address) {
    char text[8];
    std::snprintf(text, sizeof text, "%04X", address);
    return text;
}

std::string Corpus(const char* path) {
    return std::string(VELMORA_CORPUS_DIR) + "/" + path;
}

// A listing line "<line> <offset> <bytes>\t<label>: <instruction>".
uint16_t Label(const char* program, const char* label) {
    std::ifstream in(std::string(VELMORA_PROGRAM_DIR) + "/" + program + ".lst");
    const std::string wanted = std::string(label) + ":";
    std::string line;
    while (std::getline(in, line)) {
        const size_t tab = line.find('\t');
        if (tab == std::string::npos || line.compare(tab + 1, wanted.size(), wanted) != 0) continue;
        std::istringstream fields(line.substr(0, tab));
        int number = 0;
        std::string offset;
        if (fields >> number >> offset)
            return uint16_t(
                SectionStart(std::string(VELMORA_PROGRAM_DIR) + "/" + program + ".lst") +
                std::stoul(offset, nullptr, 16));
    }
    ADD_FAILURE() << "no label " << label << " in " << program << ".lst";
    return 0;
}

const Json& Json::operator[](const std::string& key) const {
    static const Json kNull;
    const auto it = fields.find(key);
    return it == fields.end() ? kNull : it->second;
}

namespace {

struct JsonReader {
    const std::string& s;
    size_t i = 0;

    void Blank() {
        while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i])))
            ++i;
    }
    bool Take(char c) {
        Blank();
        if (i < s.size() && s[i] == c) {
            ++i;
            return true;
        }
        return false;
    }
    bool String(std::string& out) {
        if (!Take('"')) return false;
        while (i < s.size() && s[i] != '"') {
            if (s[i] != '\\') {
                if (static_cast<unsigned char>(s[i]) < 0x20) return false;
                out += s[i++];
                continue;
            }
            if (++i >= s.size()) return false;
            const char e = s[i++];
            switch (e) {
                case '"':
                case '\\':
                case '/':
                    out += e;
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    // Only \u00XX: the runner escapes single bytes.
                    if (i + 4 > s.size() || s.compare(i, 2, "00") != 0) return false;
                    out += char(std::stoi(s.substr(i + 2, 2), nullptr, 16));
                    i += 4;
                    break;
                }
                default:
                    return false;
            }
        }
        return Take('"');
    }
    bool Value(Json& v) {
        Blank();
        if (i >= s.size()) return false;
        if (s[i] == '"') {
            v.kind = Json::Kind::String;
            return String(v.text);
        }
        if (Take('[')) {
            v.kind = Json::Kind::Array;
            if (Take(']')) return true;
            do {
                v.items.emplace_back();
                if (!Value(v.items.back())) return false;
            } while (Take(','));
            return Take(']');
        }
        if (Take('{')) {
            v.kind = Json::Kind::Object;
            if (Take('}')) return true;
            do {
                std::string key;
                if (!String(key) || !Take(':') || v.fields.count(key)) return false;
                if (!Value(v.fields[key])) return false;
            } while (Take(','));
            return Take('}');
        }
        for (const char* word : {"true", "false"}) {
            if (s.compare(i, std::strlen(word), word) != 0) continue;
            i += std::strlen(word);
            v.kind = Json::Kind::Bool;
            v.number = word[0] == 't';
            return true;
        }
        const size_t start = i;
        while (i < s.size() && (std::isdigit(static_cast<unsigned char>(s[i])) || s[i] == '-' ||
                                s[i] == '.' || s[i] == 'e' || s[i] == 'E' || s[i] == '+'))
            ++i;
        if (i == start) return false;
        v.kind = Json::Kind::Number;
        v.number = std::stod(s.substr(start, i - start));
        return true;
    }
};

}  // namespace

std::optional<Json> ParseJson(const std::string& text) {
    JsonReader r{text};
    Json v;
    if (!r.Value(v)) return std::nullopt;
    r.Blank();
    if (r.i != text.size()) return std::nullopt;
    return v;
}

bool PythonReadsJson(const std::string& text, std::string& why) {
    const std::string dir = ScratchDir();
    WriteFile(dir + "/report.json", text);
    const std::string command =
        "python3 -c 'import json, sys; json.loads(open(sys.argv[1], \"rb\").read()"
        ".decode(\"utf-8\", \"strict\"))' " +
        dir + "/report.json 2>" + dir + "/why";
    const int status = std::system(command.c_str());
    why = ReadFile(dir + "/why");
    std::error_code ignored;
    std::filesystem::remove_all(dir, ignored);
    return status == 0;
}

int StatusOfStop(const Json& report) {
    const std::string& stop = report["stop"].text;
    if (stop == "load-error") return 1;
    if (stop == "error" || stop == "write-error") return 2;
    if (stop == "max-cycles" || stop == "max-steps" || stop == "fail-text") return 3;
    return report["expect_pending"].number > 0 || !report["fail_sent"].text.empty() ? 3 : 0;
}

Json RunJson(const std::vector<std::string>& args) {
    const RunOutput r = RunVelmora(args);
    const auto json = ParseJson(r.out);
    EXPECT_TRUE(json) << r.out;
    if (json) {
        EXPECT_EQ(r.status, StatusOfStop(*json)) << r.out << r.err;
    }
    return json.value_or(Json{});
}
