#pragma once

#include <cstdio>
#include <string>

// A file written with a large buffer; write errors are remembered and reported
// when it is closed.
class COutputFile {
public:
    COutputFile() = default;
    ~COutputFile();
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // On failure `error` holds "PATH: reason".
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return file != nullptr; }
    void Write(const char* text, size_t length) {
        if (std::fwrite(text, 1, length, file) != length) failed = true;
    }
    void Write(const std::string& text) { Write(text.data(), text.size()); }
    bool Close(std::string& error);

private:
    std::FILE* file = nullptr;
    std::string path;
    bool failed = false;
};
