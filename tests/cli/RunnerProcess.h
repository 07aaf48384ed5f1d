// SPDX-License-Identifier: GPL-3.0-or-later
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
    std::string stdinPath;  // else standard input is /dev/null
    int signal = 0;
    int signalAfterMs = 0;
};
RunOutput RunVelmora(const std::vector<std::string>& args, const RunSetup& setup);

// A fresh directory for one test's files.
std::string ScratchDir();
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& text);
// The names in a directory, sorted, without "." and "..".
std::vector<std::string> Entries(const std::string& dir);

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

// The exit status a report's stop stands for: 0 for a stop the user asked
// for, 3 for a limit, a failure text or an expected text not sent, 1 for a
// load error (2 when the program could not be read at all), 2 for other
// errors.
int StatusOfStop(const Json& report);
// Whether python3's json module reads the text as one JSON document, decoded
// as strict UTF-8; `why` holds its complaint when not.
bool PythonReadsJson(const std::string& text, std::string& why);
// Runs velmora-run, expects one JSON object and the exit status its stop
// stands for, and gives the object.
Json RunJson(const std::vector<std::string>& args);
