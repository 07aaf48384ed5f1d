#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// velmora-run started as a separate process, with its output captured.
struct RunOutput {
    int status = -1;  // exit status, or -1 when it did not exit normally
    int signal = 0;   // the signal that ended it, if one did
    std::string out;
    std::string err;
};
RunOutput RunVelmora(const std::vector<std::string>& args);
// The same with standard output sent to a file of the caller's (/dev/full),
// or with a signal sent some time after the start.
struct RunSetup {
    std::string stdoutPath;
    int signal = 0;
    int signalAfterMs = 0;
};
RunOutput RunVelmora(const std::vector<std::string>& args, const RunSetup& setup);

// A fresh directory for one test's files.
std::string ScratchDir();
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);

// A test program assembled into the build tree, and its label addresses taken
// from the GNU listing (the program is linked at 0x8000).
std::string Program(const char* name);
uint16_t Label(const char* program, const char* label);
std::string Corpus(const char* path);
// An address as the runner's options take it: four hex digits.
std::string Hex(uint16_t address);

// A JSON value as velmora-run writes it: objects, arrays, strings, numbers.
struct Json {
    enum class Kind { Null, Bool, Number, String, Array, Object } kind = Kind::Null;
    double number = 0;  // a Bool's too: 1 or 0
    std::string text;
    std::vector<Json> items;
    std::map<std::string, Json> fields;
    const Json& operator[](const std::string& key) const;
};
// The whole text as one value, or nothing when it is not valid JSON.
std::optional<Json> ParseJson(const std::string& text);

// Runs velmora-run, expects exit status 0 and one JSON object, and gives it.
Json RunJson(const std::vector<std::string>& args);
