// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/StdinProgram.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "program/InputFile.h"

namespace {

// A file in the temporary directory with no name: O_TMPFILE where the file
// system has it, else a named one removed at once.
int TemporaryFile() {
    const char* dir = std::getenv("TMPDIR");
    const std::string base = dir && *dir ? dir : "/tmp";
    const int fd = ::open(base.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
    if (fd >= 0) return fd;
    std::string pattern = base + "/velmora-run-XXXXXX";
    const int named = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (named >= 0) ::unlink(pattern.c_str());
    return named;
}

bool WriteAll(int fd, const char* data, size_t n) {
    while (n > 0) {
        const ssize_t w = ::write(fd, data, n);
        if (w < 0 && errno == EINTR) continue;
        if (w <= 0) return false;
        data += w;
        n -= size_t(w);
    }
    return true;
}

}  // namespace

CStdinProgram::~CStdinProgram() {
    if (fd >= 0) ::close(fd);
}

bool CStdinProgram::Read(std::string& path, std::string& error) {
    fd = TemporaryFile();
    if (fd < 0) {
        error = std::string("standard input: no temporary file: ") + std::strerror(errno);
        return false;
    }
    char buffer[65536];
    size_t total = 0;
    for (;;) {
        const ssize_t n = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            error = std::string("standard input: read error: ") + std::strerror(errno);
            return false;
        }
        if (n == 0) break;
        total += size_t(n);
        if (total > InputFile::kMaxInputSize) {
            error = "standard input: is larger than 16 MiB";
            return false;
        }
        if (!WriteAll(fd, buffer, size_t(n))) {
            error = std::string("standard input: cannot keep it: ") + std::strerror(errno);
            return false;
        }
    }
    path = "/proc/self/fd/" + std::to_string(fd);
    return true;
}
