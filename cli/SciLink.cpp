#include "cli/SciLink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "periph/Sci.h"

namespace {

constexpr uint8_t kEndKey = 0x1D;  // Ctrl-]
constexpr size_t kQueueLow = 4096;

// The terminal's settings before raw mode, restored at exit and on a signal.
struct termios savedTerminal;
volatile std::sig_atomic_t terminalRaw = 0;

void RestoreTerminal() {
    if (terminalRaw) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        terminalRaw = 0;
    }
}

void RestoreAndRaise(int sig) {
    RestoreTerminal();
    std::signal(sig, SIG_DFL);
    std::raise(sig);
}

bool Readable(int fd) {
    pollfd p{fd, POLLIN, 0};
    return poll(&p, 1, 0) > 0 && (p.revents & (POLLIN | POLLHUP | POLLERR));
}

}  // namespace

CSciLink::CSciLink(CSci& sci_) : sci(sci_) {
    sci.SetHost(this);
}

CSciLink::~CSciLink() {
    sci.SetHost(nullptr);
    if (terminal) RestoreTerminal();
    if (ownsIn && inFd >= 0) close(inFd);
    if (ownsOut && outFd >= 0) close(outFd);
}

bool CSciLink::OpenInput(const std::string& path, std::string& error) {
    if (path == "-") {
        inFd = STDIN_FILENO;
        return true;
    }
    inFd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (inFd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    ownsIn = true;
    struct stat st {};
    if (fstat(inFd, &st) == 0 && S_ISDIR(st.st_mode)) {
        error = path + ": is a directory";
        return false;
    }
    return true;
}

bool CSciLink::OpenOutput(const std::string& path, std::string& error) {
    outPath = path;
    if (path == "-") {
        outFd = STDOUT_FILENO;
        return true;
    }
    outFd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (outFd < 0) {
        error = path + ": cannot write: " + std::strerror(errno);
        return false;
    }
    ownsOut = true;
    return true;
}

bool CSciLink::OpenPty(std::string& error) {
    return pty.Open(error);
}

bool CSciLink::UseTerminal(std::string& error) {
    if (!isatty(STDIN_FILENO) || tcgetattr(STDIN_FILENO, &savedTerminal) != 0) {
        error = "--terminal: standard input is not a terminal";
        return false;
    }
    termios raw = savedTerminal;
    cfmakeraw(&raw);
    static bool hooked = false;
    if (!hooked) {
        hooked = true;
        std::atexit(RestoreTerminal);
        for (int sig : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGABRT, SIGSEGV, SIGBUS})
            std::signal(sig, RestoreAndRaise);
    }
    terminalRaw = 1;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
        terminalRaw = 0;
        error = std::string("--terminal: ") + std::strerror(errno);
        return false;
    }
    terminal = true;
    return true;
}

void CSciLink::SciTransmitted(uint8_t byte, uint32_t) {
    sent += char(byte);
}

void CSciLink::ReadInto(int& fd, bool fromTerminal) {
    if (fd < 0 || sci.InputQueued() >= kQueueLow || !Readable(fd)) return;
    uint8_t buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        if (fd == inFd) fd = -1;  // end of the input file; a pty stays
        return;
    }
    if (n < 0) return;
    size_t count = size_t(n);
    if (fromTerminal) {
        const void* end = std::memchr(buffer, kEndKey, count);
        if (end) {
            count = size_t(static_cast<const uint8_t*>(end) - buffer);
            ended = true;
        }
    }
    sci.QueueInput(buffer, count, fromTerminal ? CSci::Pacing::Unpaced : inputPacing);
}

bool CSciLink::Flush(int fd, size_t& done) {
    while (done < sent.size()) {
        const ssize_t n = write(fd, sent.data() + done, sent.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return errno == EAGAIN || errno == EWOULDBLOCK;
        done += size_t(n);
    }
    return true;
}

bool CSciLink::Poll() {
    if (inFd >= 0) {
        const bool keys = terminal && inFd == STDIN_FILENO;
        ReadInto(inFd, keys);
    }
    if (terminal && inFd != STDIN_FILENO) {
        int in = STDIN_FILENO;
        ReadInto(in, true);
    }
    if (pty.IsOpen()) {
        uint8_t buffer[4096];
        if (sci.InputQueued() < kQueueLow) {
            if (const size_t n = pty.Read(buffer, sizeof buffer))
                sci.QueueInput(buffer, n, CSci::Pacing::Unpaced);
        }
        ptyDone += pty.Write(sent.data() + ptyDone, sent.size() - ptyDone);
    }
    if (outFd >= 0 && !outFailed && !Flush(outFd, outDone)) outFailed = true;
    if (terminal) Flush(STDOUT_FILENO, terminalDone);
    return !ended;
}

bool CSciLink::Finish(std::string& error) {
    Poll();
    if (terminal) {
        RestoreTerminal();
        terminal = false;
    }
    if (outFailed) {
        error = (outPath == "-" ? std::string("standard output") : outPath) + ": write error";
        return false;
    }
    return true;
}
