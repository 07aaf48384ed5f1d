// SPDX-License-Identifier: GPL-3.0-or-later
#include "program/InputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace InputFile {

namespace {

// A descriptor of an accepted file, blocking again, or -1 with `error` set.
int OpenChecked(const std::string& path, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = std::string("cannot open: ") + std::strerror(errno);
        return -1;
    }
    struct stat st {};
    const char* refusal = nullptr;
    if (::fstat(fd, &st) != 0)
        refusal = "cannot be examined";
    else if (S_ISDIR(st.st_mode))
        refusal = "is a directory";
    else if (!S_ISREG(st.st_mode))
        refusal = "is not a regular file";
    else if (uint64_t(st.st_size) > kMaxInputSize)
        refusal = "is larger than 16 MiB";
    if (refusal) {
        error = refusal;
        ::close(fd);
        return -1;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    return fd;
}

}  // namespace

bool Read(const std::string& path, std::string& contents, std::string& error) {
    contents.clear();
    const int fd = OpenChecked(path, error);
    if (fd < 0) return false;
    // One byte more than the bound tells a file that grew past it since the
    // check.
    std::string buffer;
    size_t used = 0;
    for (;;) {
        if (used == buffer.size()) {
            if (buffer.size() > kMaxInputSize) break;
            buffer.resize(std::min(kMaxInputSize + 1, std::max<size_t>(4096, buffer.size() * 2)));
        }
        const ssize_t n = ::read(fd, buffer.data() + used, buffer.size() - used);
        if (n < 0) {
            if (errno == EINTR) continue;
            error = std::string("read error: ") + std::strerror(errno);
            ::close(fd);
            return false;
        }
        if (n == 0) break;
        used += size_t(n);
    }
    ::close(fd);
    if (used > kMaxInputSize) {
        error = "is larger than 16 MiB";
        return false;
    }
    buffer.resize(used);
    contents = std::move(buffer);
    return true;
}

std::string Start(const std::string& path, size_t size) {
    std::string error;
    const int fd = OpenChecked(path, error);
    if (fd < 0) return std::string();
    std::string bytes(size, '\0');
    size_t used = 0;
    while (used < size) {
        const ssize_t n = ::read(fd, bytes.data() + used, size - used);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        used += size_t(n);
    }
    ::close(fd);
    bytes.resize(used);
    return bytes;
}

bool Check(const std::string& path, std::string& error) {
    const int fd = OpenChecked(path, error);
    if (fd < 0) return false;
    ::close(fd);
    return true;
}

}  // namespace InputFile
