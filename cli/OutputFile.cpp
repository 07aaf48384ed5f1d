// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "cli/FatalSignals.h"
#include "cli/OutputPaths.h"

namespace {

constexpr size_t kBufferSize = size_t(1) << 20;

mode_t CreationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// A descriptor above the standard ones: an output must never become the
// runner's own standard output or error.
int AboveStandard(int fd) {
    if (fd < 0 || fd > STDERR_FILENO) return fd;
    const int moved = ::fcntl(fd, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    const int saved = errno;
    ::close(fd);
    errno = saved;
    return moved;
}

std::string Reason(const std::string& path, const char* what, int error) {
    return path + ": " + what + ": " + std::strerror(error);
}

}  // namespace

COutputFile::~COutputFile() {
    if (file) std::fclose(file);
    Discard();
}

bool COutputFile::Open(const std::string& path_, std::string& error) {
    path = path_;
    if (path == "-") {
        // Standard output, through a descriptor of its own that Finish closes.
        const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
        file = fd < 0 ? nullptr : ::fdopen(fd, "wb");
        if (!file) {
            error = "standard output: cannot write: " + std::string(std::strerror(errno));
            if (fd >= 0) ::close(fd);
            return false;
        }
        path = "standard output";
        std::setvbuf(file, nullptr, _IOFBF, kBufferSize);
        return true;
    }
    SOutputTarget target;
    if (!ResolveOutput(path, target, error)) return false;
    int fd = -1;
    if (target.direct) {
        // O_NONBLOCK so that a FIFO without a reader fails at once (ENXIO)
        // instead of waiting; writes block again afterwards.
        fd = AboveStandard(
            ::open(target.path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
        if (fd < 0) {
            error = errno == ENXIO ? path + ": a FIFO with no reader (start the reader first)"
                                   : Reason(path, "cannot write", errno);
            return false;
        }
        const int flags = ::fcntl(fd, F_GETFL);
        if (flags >= 0) ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    } else {
        const size_t slash = target.path.rfind('/');
        const std::string dir = target.path.substr(0, slash + 1);
        std::string pattern = dir + "." + target.path.substr(slash + 1) + ".XXXXXX";
        FatalSignals::Install();
        FatalSignals::CBlocked blocked;  // no signal between creating and registering
        fd = AboveStandard(::mkostemp(pattern.data(), O_CLOEXEC));
        if (fd < 0) {
            const int e = errno;
            if (e == EACCES || e == EPERM || e == EROFS)
                error =
                    path + ": cannot create a file in the directory " +
                    (slash == 0 ? std::string("/") : dir.substr(0, dir.size() - 1)) + ": " +
                    std::strerror(e) +
                    (target.exists ? " (the output goes through a temporary file beside it)" : "");
            else
                error = Reason(path, "cannot write", e);
            return false;
        }
        tempSlot = FatalSignals::AddTemporary(pattern.c_str());
        if (tempSlot < 0) {
            ::close(fd);
            ::unlink(pattern.c_str());
            error = path + ": cannot write: too many outputs";
            return false;
        }
        tempPath = pattern;
        finalPath = target.path;
        ::fchmod(fd, target.exists ? (target.mode & 07777) : CreationMode());
    }
    file = ::fdopen(fd, "wb");
    if (!file) {
        error = Reason(path, "cannot write", errno);
        ::close(fd);
        Discard();
        return false;
    }
    std::setvbuf(file, nullptr, _IOFBF, kBufferSize);
    return true;
}

void COutputFile::StartWriteOut() {
    if (!file || tempPath.empty()) return;
    const int fd = ::fileno(file);
    const off_t end = ::lseek(fd, 0, SEEK_CUR);
    if (end <= writtenOut) return;
    // Advice only: a failure changes nothing of what is written.
    ::sync_file_range(fd, writtenOut, end - writtenOut, SYNC_FILE_RANGE_WRITE);
    writtenOut = end;
}

void COutputFile::Flush() {
    if (file && std::fflush(file) != 0) Fail(errno);
}

bool COutputFile::Finish(std::string& error) {
    if (!file) return !failed;
    if (std::fflush(file) != 0 || std::ferror(file)) Fail(errno ? errno : EIO);
    if (std::fclose(file) != 0) Fail(errno);
    file = nullptr;
    if (failed) {
        error = Reason(path, "write error", writeErrno);
        Discard();
        return false;
    }
    return true;
}

bool COutputFile::Commit(std::string& error) {
    if (tempPath.empty()) return true;
    if (::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
        error = Reason(path, "cannot write", errno);
        Discard();
        return false;
    }
    tempPath.clear();
    FatalSignals::DropTemporary(tempSlot);
    tempSlot = -1;
    return true;
}

void COutputFile::Discard() {
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    tempPath.clear();
    FatalSignals::DropTemporary(tempSlot);
    tempSlot = -1;
}

bool CommitOutputs(std::initializer_list<COutputFile*> outputs, std::string& error) {
    bool written = true;
    for (COutputFile* out : outputs) {
        std::string e;
        if (out && !out->Finish(e) && written) {
            error = e;
            written = false;
        }
    }
    if (!written) {
        for (COutputFile* out : outputs)
            if (out) out->Discard();
        return false;
    }
    FatalSignals::CBlocked blocked;
    bool committed = true;
    for (COutputFile* out : outputs) {
        std::string e;
        if (out && !out->Commit(e) && committed) {
            error = e;
            committed = false;
        }
    }
    return committed;
}
