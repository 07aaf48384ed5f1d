// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-run's serial port on a pseudo-terminal: its own (--sci-pty) with a
// small client in place of a terminal program, and the runner's terminal
// (--terminal) driven through a pty as a user at the keyboard would.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "RunnerProcess.h"

extern char** environ;

namespace {

// Reads from fd until `text` has arrived or the time is up; gives all read.
std::string ReadUntil(int fd, const std::string& text, int ms = 5000) {
    std::string got;
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    while (got.find(text) == std::string::npos && std::chrono::steady_clock::now() < end) {
        pollfd p{fd, POLLIN, 0};
        if (poll(&p, 1, 50) <= 0) continue;
        char buffer[4096];
        const ssize_t n = read(fd, buffer, sizeof buffer);
        if (n <= 0) break;
        got.append(buffer, size_t(n));
    }
    return got;
}

int WaitExit(pid_t pid, int ms = 5000) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    int status = 0;
    while (std::chrono::steady_clock::now() < end) {
        if (waitpid(pid, &status, WNOHANG) == pid) return status;
        usleep(10000);
    }
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    return -1;
}

std::vector<char*> Argv(std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    return argv;
}

// A pty pair in raw mode: the master for the test, the slave for the runner.
struct PtyPair {
    int master = -1;
    int slave = -1;
    PtyPair() {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        grantpt(master);
        unlockpt(master);
        slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    }
    ~PtyPair() {
        close(master);
        close(slave);
    }
};

TEST(RunnerSciPty, TerminalProgramTalksToTheMonitor) {
    int errPipe[2];
    ASSERT_EQ(pipe(errPipe), 0);
    std::vector<std::string> args{VELMORA_RUN, "-q",   "-b",        "rug-warrior-expanded",
                                  "-s",        "E000", "--sci-pty", Corpus("buffalo25/buf25.s19")};
    std::vector<char*> argv = Argv(args);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, errPipe[1], 2);
    posix_spawn_file_actions_addclose(&actions, errPipe[0]);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, VELMORA_RUN, &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    close(errPipe[1]);
    const std::string said = ReadUntil(errPipe[0], "\n");
    const std::string prefix = "velmora-run: SCI on ";
    ASSERT_EQ(said.compare(0, prefix.size(), prefix), 0) << said;
    const std::string path = said.substr(prefix.size(), said.find('\n') - prefix.size());
    const int line = open(path.c_str(), O_RDWR | O_NOCTTY);
    ASSERT_GE(line, 0) << path;
    termios t{};
    tcgetattr(line, &t);
    EXPECT_EQ(t.c_lflag & (ICANON | ECHO), 0u) << "raw, so that bytes pass unchanged";
    ASSERT_NE(ReadUntil(line, "Logical Operation").find("BUFFALO 2.5"), std::string::npos);
    ASSERT_EQ(write(line, "\r", 1), 1);
    EXPECT_NE(ReadUntil(line, ">").find('>'), std::string::npos);
    ASSERT_EQ(write(line, "MD E000 E00F\r", 13), 13);
    const std::string dump = ReadUntil(line, "E000 CE 10 0A 1F");
    EXPECT_NE(dump.find("E000 CE 10 0A 1F"), std::string::npos) << dump;
    close(line);
    kill(pid, SIGTERM);
    const int status = WaitExit(pid);
    EXPECT_TRUE(WIFSIGNALED(status)) << "no cycle limit: it runs until stopped";
    close(errPipe[0]);
}

// Keys go to the monitor and its output to the screen; Ctrl-] ends the run
// with stop reason "terminal", and the terminal's settings come back, also
// when a signal ends the run.
TEST(RunnerSciPty, OwnTerminalInRawModeAndRestored) {
    for (const bool bySignal : {false, true}) {
        SCOPED_TRACE(bySignal ? "signal" : "Ctrl-]");
        PtyPair pty;
        termios before{};
        ASSERT_EQ(tcgetattr(pty.slave, &before), 0);
        ASSERT_NE(before.c_lflag & ICANON, 0u);
        std::vector<std::string> args{VELMORA_RUN, "-b",         "rug-warrior-expanded",       "-s",
                                      "E000",      "--terminal", Corpus("buffalo25/buf25.s19")};
        std::vector<char*> argv = Argv(args);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        for (int fd : {0, 1, 2})
            posix_spawn_file_actions_adddup2(&actions, pty.slave, fd);
        pid_t pid = 0;
        ASSERT_EQ(posix_spawn(&pid, VELMORA_RUN, &actions, nullptr, argv.data(), environ), 0);
        posix_spawn_file_actions_destroy(&actions);
        ASSERT_NE(ReadUntil(pty.master, "Logical Operation").find("BUFFALO"), std::string::npos);
        termios raw{};
        tcgetattr(pty.slave, &raw);
        EXPECT_EQ(raw.c_lflag & (ICANON | ECHO), 0u);
        ASSERT_EQ(write(pty.master, "\r", 1), 1);
        EXPECT_NE(ReadUntil(pty.master, ">").find('>'), std::string::npos);
        int status = 0;
        if (bySignal) {
            kill(pid, SIGTERM);
            status = WaitExit(pid);
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM);
        } else {
            ASSERT_EQ(write(pty.master, "\x1d", 1), 1);
            const std::string report = ReadUntil(pty.master, "cycles");
            status = WaitExit(pid);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report;
            EXPECT_NE(report.find("stop: terminal at PC="), std::string::npos) << report;
        }
        termios after{};
        ASSERT_EQ(tcgetattr(pty.slave, &after), 0);
        EXPECT_EQ(after.c_lflag, before.c_lflag);
        EXPECT_EQ(after.c_iflag, before.c_iflag);
        EXPECT_EQ(after.c_oflag, before.c_oflag);
    }
}

}  // namespace
