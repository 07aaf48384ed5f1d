#include "cli/OutputFile.h"

#include <cerrno>
#include <cstring>

namespace {
constexpr size_t kBufferSize = size_t(1) << 20;
}

COutputFile::~COutputFile() {
    if (file) std::fclose(file);
}

bool COutputFile::Open(const std::string& path_, std::string& error) {
    path = path_;
    file = std::fopen(path.c_str(), "wb");
    if (!file) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    std::setvbuf(file, nullptr, _IOFBF, kBufferSize);
    return true;
}

bool COutputFile::Close(std::string& error) {
    if (!file) return true;
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const int savedErrno = errno;
    const bool closed = std::fclose(file) == 0;
    file = nullptr;
    if (failed || !flushed || !closed) {
        error = path + ": write error: " + std::strerror(flushed ? errno : savedErrno);
        return false;
    }
    return true;
}
