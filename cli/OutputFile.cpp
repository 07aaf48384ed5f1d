#include "cli/OutputFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <climits>
#include <cstdlib>
#include <cstring>

namespace {

constexpr size_t kBufferSize = size_t(1) << 20;

// The file a path leads to through symbolic links, so that the temporary
// file is made beside it and the rename replaces it, not the link.
std::string FinalTarget(const std::string& path) {
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved)) return resolved;
    return path;
}

// The temporary files of open outputs, removed when SIGINT, SIGTERM or SIGHUP
// ends the run; the old files stay as they were.
constexpr int kMaxTemporaries = 8;
char temporaries[kMaxTemporaries][PATH_MAX];
volatile sig_atomic_t temporaryUsed[kMaxTemporaries];

extern "C" void RemoveTemporaries(int signal) {
    for (int i = 0; i < kMaxTemporaries; ++i)
        if (temporaryUsed[i]) ::unlink(temporaries[i]);
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

int Register(const std::string& temp) {
    static bool handlersSet = false;
    if (!handlersSet) {
        handlersSet = true;
        for (int s : {SIGINT, SIGTERM, SIGHUP})
            if (::signal(s, RemoveTemporaries) == SIG_IGN) ::signal(s, SIG_IGN);
    }
    if (temp.size() >= PATH_MAX) return -1;
    for (int i = 0; i < kMaxTemporaries; ++i)
        if (!temporaryUsed[i]) {
            std::memcpy(temporaries[i], temp.c_str(), temp.size() + 1);
            temporaryUsed[i] = 1;
            return i;
        }
    return -1;
}

void Unregister(int slot) {
    if (slot >= 0) temporaryUsed[slot] = 0;
}

mode_t CreationMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

COutputFile::~COutputFile() {
    if (file) std::fclose(file);
    if (!tempPath.empty()) ::unlink(tempPath.c_str());
    Unregister(tempSlot);
}

bool COutputFile::Open(const std::string& path_, std::string& error) {
    path = path_;
    if (path == "-") {
        // Standard output, through a descriptor of its own that Close closes.
        const int fd = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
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
    struct stat st {};
    const bool exists = ::stat(path.c_str(), &st) == 0;
    if (exists && !S_ISREG(st.st_mode)) {
        file = std::fopen(path.c_str(), "wb");
        if (!file) {
            error = path + ": cannot write: " + std::strerror(errno);
            return false;
        }
    } else {
        const std::string target = FinalTarget(path);
        const size_t slash = target.rfind('/');
        const size_t nameAt = slash == std::string::npos ? 0 : slash + 1;
        std::string pattern = target.substr(0, nameAt) + "." + target.substr(nameAt) + ".XXXXXX";
        const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
        if (fd < 0) {
            error = path + ": cannot write: " + std::strerror(errno);
            return false;
        }
        ::fchmod(fd, exists ? (st.st_mode & 07777) : CreationMode());
        file = ::fdopen(fd, "wb");
        if (!file) {
            error = path + ": cannot write: " + std::strerror(errno);
            ::close(fd);
            ::unlink(pattern.c_str());
            return false;
        }
        tempPath = pattern;
        tempSlot = Register(tempPath);
        finalPath = target;
    }
    std::setvbuf(file, nullptr, _IOFBF, kBufferSize);
    return true;
}

bool COutputFile::Close(std::string& error) {
    if (!file) return true;
    const bool flushed = std::fflush(file) == 0 && !std::ferror(file);
    const int savedErrno = errno;
    const bool closed = std::fclose(file) == 0;
    const int closeErrno = errno;
    file = nullptr;
    if (failed || !flushed || !closed) {
        error = path + ": write error: " +
                std::strerror(failed     ? writeErrno
                              : !flushed ? savedErrno
                                         : closeErrno);
        return false;
    }
    if (!tempPath.empty()) {
        if (::rename(tempPath.c_str(), finalPath.c_str()) != 0) {
            error = path + ": cannot write: " + std::strerror(errno);
            return false;
        }
        tempPath.clear();
        Unregister(tempSlot);
        tempSlot = -1;
    }
    return true;
}
