#pragma once

#include <cerrno>
#include <cstdio>
#include <string>

// A file written with a large buffer; write errors are remembered and reported
// when it is closed.
//
// A regular file is written under a temporary name in the same directory and
// renamed into place by a successful Close, so a run that is interrupted or
// fails never leaves a half-written file where an old one was. A device or
// FIFO (/dev/null, a pipe) is written directly.
class COutputFile {
public:
    COutputFile() = default;
    // Without a successful Close the temporary file is removed and the old
    // file, if any, stays as it was.
    ~COutputFile();
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // On failure `error` holds "PATH: reason". "-" is standard output.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return file != nullptr; }
    void Write(const char* text, size_t length) {
        if (std::fwrite(text, 1, length, file) != length && !failed) {
            failed = true;
            writeErrno = errno;
        }
    }
    void Write(const std::string& text) { Write(text.data(), text.size()); }
    bool Close(std::string& error);
    // Whether a write has failed; Close tells why.
    bool Failed() const { return failed; }

private:
    std::FILE* file = nullptr;
    std::string path;
    std::string tempPath;   // empty when writing in place
    std::string finalPath;  // where the temporary file goes
    int tempSlot = -1;      // in the list that a terminating signal cleans up
    bool failed = false;
    int writeErrno = 0;
};
