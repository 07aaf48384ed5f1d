// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/OutputPaths.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "cli/Options.h"

namespace {

std::string Resolved(const std::string& path, int& error) {
    char buffer[PATH_MAX];
    if (::realpath(path.c_str(), buffer)) return buffer;
    error = errno;
    return std::string();
}

// What a file is for the clash check: its device and inode, or empty for a
// character device, which several outputs and inputs may share.
std::string IdentityOf(const struct stat& st) {
    if (S_ISCHR(st.st_mode)) return std::string();
    return "file " + std::to_string(st.st_dev) + ":" + std::to_string(st.st_ino);
}

// The identity of a path: an existing file's, else that of the name a new
// file would get. Empty when it is a character device or cannot be told.
std::string Identity(const std::string& path, int standardFd) {
    struct stat st {};
    if (path == "-") return ::fstat(standardFd, &st) == 0 ? IdentityOf(st) : std::string();
    if (::stat(path.c_str(), &st) == 0) return IdentityOf(st);
    SOutputTarget target;
    std::string error;
    if (ResolveOutput(path, target, error)) return "new " + target.path;
    return std::string();
}

std::string StreamIdentity(int fd) {
    struct stat st {};
    return ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? IdentityOf(st) : std::string();
}

}  // namespace

bool ResolveOutput(const std::string& path, SOutputTarget& target, std::string& error) {
    target = SOutputTarget();
    if (path.empty()) {
        error = "an output file name is empty";
        return false;
    }
    struct stat link {};
    int e = 0;
    if (::lstat(path.c_str(), &link) == 0) {
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0) {
            e = errno;
            error = path + ": a symbolic link that leads to no file (" + std::strerror(e) +
                    "); it is not replaced";
            return false;
        }
        if (S_ISDIR(st.st_mode)) {
            error = path + ": cannot write: Is a directory";
            return false;
        }
        target.exists = true;
        target.mode = st.st_mode;
        if (!S_ISREG(st.st_mode)) {
            // A device, FIFO or terminal is opened as named (/dev/stdout of
            // a pipe has no other name).
            target.direct = true;
            target.path = path;
            return true;
        }
        // The name found must be the file the path opens: not so for
        // /proc/self/fd/N of a deleted file, or a file renamed meanwhile.
        target.path = Resolved(path, e);
        struct stat found {};
        if (target.path.empty() || ::stat(target.path.c_str(), &found) != 0 ||
            found.st_dev != st.st_dev || found.st_ino != st.st_ino) {
            error = path + ": leads to a file that is in no directory; it is not replaced";
            return false;
        }
        // Written in place, a file the user may not write would be refused:
        // its protection holds for the temporary file's rename as well.
        if (::access(target.path.c_str(), W_OK) != 0) {
            error = path + ": cannot write: " + std::strerror(errno);
            return false;
        }
        return true;
    }
    if (errno != ENOENT) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    // A new file: its directory must exist (through links); the name is its own.
    const size_t slash = path.rfind('/');
    const std::string dir = slash == std::string::npos ? "."
                            : slash == 0               ? "/"
                                                       : path.substr(0, slash);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        error = path + ": cannot write: Is a directory";
        return false;
    }
    const std::string resolvedDir = Resolved(dir, e);
    if (resolvedDir.empty()) {
        error = path + ": cannot write: the directory " + dir + ": " + std::strerror(e);
        return false;
    }
    target.path = (resolvedDir == "/" ? std::string() : resolvedDir) + "/" + name;
    return true;
}

bool CheckOutputPaths(const std::vector<SNamedFile>& inputs, const std::vector<SNamedFile>& outputs,
                      std::string& error) {
    struct Seen {
        std::string option, identity;
    };
    std::vector<Seen> in, out;
    for (const SNamedFile& f : inputs)
        if (!f.path.empty()) in.push_back({f.option, Identity(f.path, STDIN_FILENO)});
    // The runner's own streams hold its report and messages; a regular file
    // there would be replaced by an output's temporary file. (A pipe may be
    // shared: --trace /dev/stdout | grep.)
    out.push_back({"standard output", StreamIdentity(STDOUT_FILENO)});
    out.push_back({"standard error", StreamIdentity(STDERR_FILENO)});
    const size_t streams = out.size();
    for (const SNamedFile& f : outputs) {
        if (f.path.empty()) continue;
        if (f.path != "-") {
            SOutputTarget target;
            if (!ResolveOutput(f.path, target, error)) {
                error = f.option + ": " + error;
                return false;
            }
        }
        const std::string id = Identity(f.path, STDOUT_FILENO);
        if (id.empty()) continue;
        for (const Seen& s : in)
            if (s.identity == id) {
                error = f.option + ": '" + f.path + "' is " +
                        (s.option == "the program" ? s.option : "the file of " + s.option) +
                        "; it would be overwritten";
                return false;
            }
        for (size_t i = 0; i < out.size(); ++i) {
            // "-" is standard output itself.
            if (out[i].identity.empty() || out[i].identity != id || (f.path == "-" && i == 0))
                continue;
            error = (i < streams ? f.option + " and " + out[i].option
                                 : out[i].option + " and " + f.option) +
                    " name the same file '" + f.path + "'";
            return false;
        }
        out.push_back({f.option, id});
    }
    return true;
}

bool CheckRunFiles(const CRunOptions& o, std::string& error) {
    return CheckOutputPaths({{"the program", o.program},
                             {"--symbols", o.symbolsPath},
                             {"--sci-in", o.sciIn},
                             {"--spi-in", o.chip.spiInPath}},
                            {{"--trace", o.tracePath},
                             {"--vcd", o.vcdPath},
                             {"--sci-out", o.sciOut},
                             {"--spi-out", o.chip.spiOutPath}},
                            error);
}
