// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SciLink.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "cli/FatalSignals.h"
#include "periph/Sci.h"
#include "program/InputFile.h"

namespace {

constexpr uint8_t kEndKey = 0x1D;  // Ctrl-]
constexpr size_t kQueueLow = 4096;
// What a pseudo-terminal that nobody reads may hold back; beyond it bytes are
// lost, as on a serial line with nothing at its far end.
constexpr size_t kPtyBacklog = size_t(1) << 20;

// The terminal's settings before raw mode, restored at exit; the fatal
// signal handler restores them on a signal.
struct termios savedTerminal;
volatile std::sig_atomic_t terminalRaw = 0;

void RestoreTerminal() {
    if (terminalRaw) {
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &savedTerminal);
        terminalRaw = 0;
        FatalSignals::ClearTerminal();
    }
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
}

bool CSciLink::OpenInput(const std::string& path, std::string& error) {
    if (path == "-") {
        inFd = STDIN_FILENO;
        inStream = true;
        return true;
    }
    // Without blocking: a FIFO with no writer yet would wait in open().
    const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = path + ": " + std::strerror(errno);
        return false;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0 || S_ISDIR(st.st_mode) || S_ISREG(st.st_mode)) {
        close(fd);
        if (S_ISDIR(st.st_mode)) {
            error = path + ": is a directory";
            return false;
        }
        std::string why;
        if (!InputFile::Read(path, inData, why)) {
            error = path + ": " + why;
            return false;
        }
        return true;
    }
    // A FIFO, terminal or device: read as it comes, while the receiver's
    // queue is short.
    inFd = fd;
    ownsIn = true;
    inStream = true;
    return true;
}

bool CSciLink::OpenOutput(const std::string& path, std::string& error) {
    if (path == "-") {
        toStdout = true;
        return true;
    }
    return out.Open(path, error);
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
    }
    // One handler for the signals: it removes the outputs' temporary files
    // and restores the terminal.
    FatalSignals::SetTerminal(savedTerminal);
    terminalRaw = 1;
    if (tcsetattr(STDIN_FILENO, TCSAFLUSH, &raw) != 0) {
        terminalRaw = 0;
        FatalSignals::ClearTerminal();
        error = std::string("--terminal: ") + std::strerror(errno);
        return false;
    }
    terminal = true;
    return true;
}

void CSciLink::SciTransmitted(uint8_t byte, uint32_t) {
    pending += char(byte);
}

void CSciLink::ReadInto(int& fd, bool fromTerminal) {
    if (fd < 0 || sci.InputQueued() >= kQueueLow || !Readable(fd)) return;
    uint8_t buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0 || (n < 0 && errno != EAGAIN && errno != EINTR)) {
        // The end of standard input; a FIFO's writer may come again, a pty
        // stays.
        if (fd == inFd && (inFd == STDIN_FILENO || n < 0)) fd = -1;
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

bool CSciLink::Flush(int fd, std::string& queue) {
    size_t done = 0;
    bool ok = true;
    while (done < queue.size()) {
        const ssize_t n = write(fd, queue.data() + done, queue.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = errno == EAGAIN || errno == EWOULDBLOCK;
            break;
        }
        done += size_t(n);
    }
    queue.erase(0, done);
    return ok;
}

bool CSciLink::Poll() {
    if (inDone < inData.size() && sci.InputQueued() < kQueueLow) {
        const size_t n = std::min(inData.size() - inDone, kQueueLow);
        sci.QueueInput(reinterpret_cast<const uint8_t*>(inData.data()) + inDone, n, inputPacing);
        inDone += n;
    }
    if (inFd >= 0) {
        const bool keys = terminal && inFd == STDIN_FILENO;
        ReadInto(inFd, keys);
    }
    if (terminal && inFd != STDIN_FILENO) {
        int in = STDIN_FILENO;
        ReadInto(in, true);
    }
    if (!pending.empty()) {
        sentTotal += pending.size();
        if (sent.size() < keepLimit)
            sent.append(pending, 0, std::min(pending.size(), keepLimit - sent.size()));
        if (out.IsOpen()) out.Write(pending);
        if (toStdout) stdoutQueue += pending;
        if (terminal) terminalQueue += pending;
        if (pty.IsOpen() && ptyQueue.size() < kPtyBacklog)
            ptyQueue.append(pending, 0, std::min(pending.size(), kPtyBacklog - ptyQueue.size()));
        pending.clear();
    }
    if (pty.IsOpen()) {
        uint8_t buffer[4096];
        if (sci.InputQueued() < kQueueLow) {
            if (const size_t n = pty.Read(buffer, sizeof buffer))
                sci.QueueInput(buffer, n, CSci::Pacing::Unpaced);
        }
        ptyQueue.erase(0, pty.Write(ptyQueue.data(), ptyQueue.size()));
    }
    if (out.IsDirect()) out.Flush();  // a reader at a FIFO or terminal waits for it
    if (toStdout && !stdoutFailed && !Flush(STDOUT_FILENO, stdoutQueue)) {
        stdoutFailed = true;
        stdoutErrno = errno;
    }
    if (stdoutFailed) stdoutQueue.clear();
    if (terminal) Flush(STDOUT_FILENO, terminalQueue);
    return !ended;
}

bool CSciLink::Finish(std::string& error) {
    Poll();
    if (terminal) {
        RestoreTerminal();
        terminal = false;
    }
    if (stdoutFailed) {
        error = std::string("standard output: write error: ") +
                std::strerror(stdoutErrno ? stdoutErrno : EIO);
        return false;
    }
    return true;
}
