// SPDX-License-Identifier: GPL-3.0-or-later
// What velmora-run does with the files it writes and reads when they are
// hostile: links that lead nowhere, an output that is an input or its own
// standard output, closed standard descriptors, FIFOs without a peer,
// endless devices, full disks, unwritable directories and signals at any
// moment. Each run either leaves every old file as it was or every new one
// complete, and never a temporary file.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <pwd.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "RunnerProcess.h"

namespace {

// The exit status of a run that stopped at its cycle or step limit.
constexpr int kLimit = 3;

// One run with the standard descriptors, limits and user a case needs.
struct Launch {
    std::vector<std::string> args;
    int in = -1;   // standard input: /dev/null when -1
    int out = -1;  // standard output: a captured file when -1
    int err = -1;  // standard error: a captured file when -1
    bool closeOut = false, closeErr = false;
    bool asNobody = false;             // drop root, so that directory modes count
    rlim_t fileLimit = RLIM_INFINITY;  // RLIMIT_FSIZE
    bool ignoreXfsz = false;
    int signal = 0;  // sent after signalAfterUs
    int signalAfterUs = 0;
};

RunOutput Start(const Launch& l) {
    const std::string dir = ScratchDir();
    const std::string outPath = dir + "/stdout", errPath = dir + "/stderr";
    std::vector<std::string> all{VELMORA_RUN};
    all.insert(all.end(), l.args.begin(), l.args.end());
    std::vector<char*> argv;
    for (std::string& a : all)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const int outFd = l.out >= 0 ? l.out : open(outPath.c_str(), O_WRONLY | O_CREAT, 0666);
    const int errFd = l.err >= 0 ? l.err : open(errPath.c_str(), O_WRONLY | O_CREAT, 0666);
    const int inFd = l.in >= 0 ? l.in : open("/dev/null", O_RDONLY);
    const passwd* nobody = l.asNobody ? getpwnam("nobody") : nullptr;
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(inFd, 0);
        dup2(outFd, 1);
        dup2(errFd, 2);
        for (int fd = 3; fd < 64; ++fd)
            close(fd);
        if (l.closeOut) close(1);
        if (l.closeErr) close(2);
        // SIGXFSZ and SIGQUIT dump core by default: not into the test's directory.
        const rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        if (l.fileLimit != RLIM_INFINITY) {
            const rlimit limit{l.fileLimit, l.fileLimit};
            setrlimit(RLIMIT_FSIZE, &limit);
        }
        if (l.ignoreXfsz) signal(SIGXFSZ, SIG_IGN);
        if (nobody && (setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)) _exit(99);
        execv(VELMORA_RUN, argv.data());
        _exit(98);
    }
    if (l.out < 0) close(outFd);
    if (l.err < 0) close(errFd);
    if (l.in < 0) close(inFd);
    RunOutput r;
    if (l.signal) {
        usleep(useconds_t(l.signalAfterUs));
        kill(pid, l.signal);
    }
    int status = 0;
    for (int waited = 0; waitpid(pid, &status, WNOHANG) != pid; waited += 5) {
        if (waited > 20000) {
            kill(pid, SIGKILL);
            waitpid(pid, &status, 0);
            ADD_FAILURE() << "velmora-run did not end within 20 s: " << l.args[0];
            break;
        }
        usleep(5000);
    }
    if (WIFEXITED(status)) r.status = WEXITSTATUS(status);
    if (WIFSIGNALED(status)) r.signal = WTERMSIG(status);
    r.out = ReadFile(outPath);
    r.err = ReadFile(errPath);
    unlink(outPath.c_str());
    unlink(errPath.c_str());
    rmdir(dir.c_str());
    return r;
}

// A file's text without the VCD's "$date ... $end" line, which changes with
// the second a run starts in.
std::string Undated(std::string text) {
    if (text.rfind("$date", 0) == 0) text.erase(0, text.find('\n') + 1);
    return text;
}

bool IsLink(const std::string& path) {
    struct stat st {};
    return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

std::vector<std::string> Files(std::vector<std::string> args) {
    std::vector<std::string> all{"-b", "rug-warrior-expanded", "-s", "8000"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(Program("cli_files"));
    return all;
}

void ExpectRefused(const RunOutput& r, const std::string& mentions) {
    EXPECT_EQ(r.status, 2) << mentions;
    EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
    EXPECT_NE(r.err.find(mentions), std::string::npos) << r.err;
}

// A link is followed to its file; one that leads nowhere is refused and
// stays a link. As root, two runs of --trace /dev/stdout with standard
// output a deleted file once replaced the system's /dev/stdout link: here
// the same on a private link to /proc/self/fd/1.
TEST(RunnerOutputs, LinksAreFollowedOnceAndNeverReplaced) {
    const std::string dir = ScratchDir(), elsewhere = ScratchDir();
    const std::string dangling = dir + "/dangling", link = dir + "/link";
    const std::string target = elsewhere + "/trace.txt", fd1 = dir + "/stdout";
    ASSERT_EQ(symlink((elsewhere + "/missing").c_str(), dangling.c_str()), 0);
    ASSERT_EQ(symlink(target.c_str(), link.c_str()), 0);
    ASSERT_EQ(symlink("/proc/self/fd/1", fd1.c_str()), 0);
    WriteFile(target, "old\n");

    ExpectRefused(Start({Files({"-q", "--max-steps", "5", "--trace", dangling})}),
                  "leads to no file");
    EXPECT_TRUE(IsLink(dangling));

    EXPECT_EQ(Start({Files({"-q", "--max-steps", "5", "--vcd", link})}).status, kLimit);
    EXPECT_TRUE(IsLink(link));
    EXPECT_EQ(ReadFile(target).rfind("$date", 0), 0u);

    for (int run = 0; run < 2; ++run) {
        const std::string deleted = elsewhere + "/deleted";
        const int out = open(deleted.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        unlink(deleted.c_str());
        const RunOutput r = Start({Files({"-q", "--max-steps", "5", "--trace", fd1}), -1, out});
        close(out);
        ExpectRefused(r, "in no directory");
        EXPECT_TRUE(IsLink(fd1)) << run;
    }
    EXPECT_EQ(Entries(dir), (std::vector<std::string>{"dangling", "link", "stdout"}));
    EXPECT_EQ(Entries(elsewhere), std::vector<std::string>{"trace.txt"});
}

// However it is spelled, an output that is an input, the runner's own
// standard output or another output is refused before anything is opened.
TEST(RunnerOutputs, AnOutputThatIsAnInputOrStandardOutputIsRefused) {
    const std::string dir = ScratchDir();
    const std::string in = dir + "/in.txt", hard = dir + "/hard.txt", out = dir + "/out.txt";
    WriteFile(in, "precious\n");
    ASSERT_EQ(link(in.c_str(), hard.c_str()), 0);
    WriteFile(out, "report\n");
    // /dev/stdout and /dev/fd/N spelled as private links, so that a damaged
    // /dev cannot be made worse.
    const std::string devStdout = dir + "/dev-stdout", devFd = dir + "/dev-fd";
    ASSERT_EQ(symlink("/proc/self/fd/1", devStdout.c_str()), 0);
    ASSERT_EQ(symlink("/proc/self/fd", devFd.c_str()), 0);
    const int stdoutFile = open(out.c_str(), O_WRONLY | O_APPEND);
    const int stdinFile = open(in.c_str(), O_RDONLY);
    struct Case {
        std::vector<std::string> args;
        int in, out;
        const char* mentions;
    } cases[] = {
        {{"--sci-in", in, "--trace", in}, -1, -1, "is the file of --sci-in"},
        {{"--spi-in", in, "--spi-out", hard}, -1, -1, "is the file of --spi-in"},
        {{"--symbols", in, "--vcd", dir + "/../" + dir.substr(dir.rfind('/') + 1) + "/in.txt"},
         -1,
         -1,
         "is the file of --symbols"},
        {{"--sci-in", "-", "--sci-out", devFd + "/0"}, stdinFile, -1, "is the file of --sci-in"},
        {{"--trace", devStdout}, -1, stdoutFile, "--trace and standard output"},
        {{"--sci-out", "-", "--vcd", out}, -1, stdoutFile, "--vcd and standard output"},
        {{"--trace", out, "--sci-out", devFd + "/1"}, -1, stdoutFile, "standard output"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args{"--max-steps", "5"};
        args.insert(args.end(), c.args.begin(), c.args.end());
        ExpectRefused(Start({Files(args), c.in, c.out}), c.mentions);
        EXPECT_EQ(ReadFile(in), "precious\n");
        EXPECT_EQ(ReadFile(out), "report\n");
        EXPECT_EQ(Entries(dir), (std::vector<std::string>{"dev-fd", "dev-stdout", "hard.txt",
                                                          "in.txt", "out.txt"}));
    }
    close(stdoutFile);
    close(stdinFile);
    // A pipe on standard output may take an output: --trace /dev/stdout | grep.
    int pipeFds[2];
    ASSERT_EQ(pipe(pipeFds), 0);
    const RunOutput piped =
        Start({Files({"-q", "--max-steps", "3", "--trace", devStdout}), -1, pipeFds[1]});
    close(pipeFds[1]);
    char text[4096];
    const ssize_t n = read(pipeFds[0], text, sizeof text);
    close(pipeFds[0]);
    EXPECT_EQ(piped.status, kLimit) << piped.err;
    EXPECT_EQ(std::count(text, text + std::max<ssize_t>(n, 0), '\n'), 3);
}

// Started with standard output and error closed, the runner keeps its
// report and messages out of the files it writes.
TEST(RunnerOutputs, ClosedStandardDescriptorsStayOutOfTheOutputs) {
    const std::string dir = ScratchDir();
    const std::string trace = dir + "/trace.txt", vcd = dir + "/pins.vcd";
    Launch l{Files({"--max-steps", "50", "--trace", trace, "--vcd", vcd, "--regs"})};
    l.closeOut = l.closeErr = true;
    EXPECT_EQ(Start(l).status, kLimit);
    const std::string t = ReadFile(trace), v = ReadFile(vcd);
    EXPECT_EQ(std::count(t.begin(), t.end(), '\n'), 50);
    EXPECT_EQ(t.find("stop:"), std::string::npos);
    EXPECT_EQ(v.find("stop:"), std::string::npos);
    EXPECT_EQ(v.find("loaded"), std::string::npos);
}

// Nothing waits on a FIFO without its peer, and no device is read without
// end; a FIFO with a reader is written directly.
TEST(RunnerOutputs, FifosNeverBlockAndDevicesAreNotReadWithoutEnd) {
    const std::string dir = ScratchDir();
    const std::string fifo = dir + "/fifo";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    const auto started = std::chrono::steady_clock::now();
    for (const char* option : {"--trace", "--vcd", "--sci-out", "--spi-out"})
        ExpectRefused(Start({Files({"--max-steps", "5", option, fifo})}), "a FIFO with no reader");
    for (const char* device : {"/dev/zero", "/dev/urandom", fifo.c_str()})
        ExpectRefused(Start({Files({"--max-steps", "5", "--spi-in", device})}),
                      "is not a regular file");
    // No writer on the serial input yet: the run goes on without input.
    const RunOutput noWriter = Start({Files({"-q", "--max-cycles", "20000", "--sci-in", fifo})});
    EXPECT_EQ(noWriter.status, kLimit) << noWriter.err;
    // The endless devices feed the receiver only as fast as it takes bytes.
    const RunOutput zero =
        Start({Files({"-q", "--max-cycles", "2000000", "--sci-in", "/dev/zero"})});
    EXPECT_EQ(zero.status, kLimit) << zero.err;
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(10));

    const int reader = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    const RunOutput r = Start({Files({"-q", "--max-steps", "4", "--trace", fifo})});
    EXPECT_EQ(r.status, kLimit) << r.err;
    char text[4096];
    const ssize_t n = read(reader, text, sizeof text);
    close(reader);
    EXPECT_EQ(std::count(text, text + std::max<ssize_t>(n, 0), '\n'), 4);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"fifo"});
}

// A write that fails says why, the serial output as the others; a directory
// the user cannot write is named as the reason.
TEST(RunnerOutputs, FailuresSayWhatAndWhy) {
    for (const char* option : {"--trace", "--vcd", "--sci-out", "--spi-out"})
        ExpectRefused(Start({Files({"-q", "--max-cycles", "100000", option, "/dev/full"})}),
                      "/dev/full: write error: No space left on device");

    const std::string dir = ScratchDir();
    const std::string out = dir + "/serial.txt";
    WriteFile(out, "old\n");
    Launch small{Files({"-q", "--max-cycles", "2000000", "--sci-out", out})};
    small.fileLimit = 100;
    small.ignoreXfsz = true;
    ExpectRefused(Start(small), "serial.txt: write error: File too large");
    EXPECT_EQ(ReadFile(out), "old\n");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"serial.txt"});

    const std::string locked = dir + "/locked";
    ASSERT_EQ(mkdir(locked.c_str(), 0755), 0);
    WriteFile(locked + "/trace.txt", "old\n");
    ASSERT_EQ(chmod((locked + "/trace.txt").c_str(), 0666), 0);
    ASSERT_EQ(chmod(dir.c_str(), 0755), 0);
    Launch user{Files({"-q", "--max-steps", "5", "--trace", locked + "/trace.txt"})};
    user.asNobody = geteuid() == 0;
    const RunOutput r = Start(user);
    ExpectRefused(r, "cannot create a file in the directory " + locked + ": Permission denied");
    EXPECT_EQ(ReadFile(locked + "/trace.txt"), "old\n");
    // The other way round: a file the user may not write is not replaced
    // through its directory either.
    const std::string open = dir + "/open";
    ASSERT_EQ(mkdir(open.c_str(), 0777), 0);
    ASSERT_EQ(chmod(open.c_str(), 0777), 0);
    WriteFile(open + "/trace.txt", "old\n");
    ASSERT_EQ(chmod((open + "/trace.txt").c_str(), 0444), 0);
    user.args = Files({"-q", "--max-steps", "5", "--trace", open + "/trace.txt"});
    if (user.asNobody)
        ExpectRefused(Start(user), open + "/trace.txt: cannot write: Permission denied");
    EXPECT_EQ(ReadFile(open + "/trace.txt"), "old\n");
}

// The serial output goes through a temporary file as the others do: a later
// usage error or an interrupted run leaves the old file.
TEST(RunnerOutputs, TheSerialOutputIsReplacedOnlyByAFinishedRun) {
    const std::string dir = ScratchDir();
    const std::string out = dir + "/serial.txt";
    WriteFile(out, "old\n");
    ExpectRefused(Start({Files({"--sci-out", out, "--break", "nosuchlabel"})}), "nosuchlabel");
    EXPECT_EQ(ReadFile(out), "old\n");
    Launch cut{Files({"-q", "--max-cycles", "100000000000", "--sci-out", out})};
    cut.signal = SIGINT;
    cut.signalAfterUs = 100000;
    EXPECT_EQ(Start(cut).signal, SIGINT);
    EXPECT_EQ(ReadFile(out), "old\n");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"serial.txt"});
    EXPECT_EQ(Start({Files({"-q", "--max-cycles", "20000", "--sci-out", out})}).status, kLimit);
    EXPECT_NE(ReadFile(out), "old\n");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"serial.txt"});
}

// A pipe whose reader has gone and a file size limit end the run by their
// signals, the old files untouched and no temporary file left.
TEST(RunnerOutputs, ABrokenPipeOrTheFileSizeLimitLeavesNoTemporary) {
    const std::string dir = ScratchDir();
    const std::string trace = dir + "/trace.txt";
    for (const bool serialOut : {true, false}) {
        WriteFile(trace, "old\n");
        int pipeFds[2];
        ASSERT_EQ(pipe(pipeFds), 0);
        close(pipeFds[0]);
        std::vector<std::string> args{"--max-cycles", "400000", "--trace", trace};
        if (serialOut) args.insert(args.end(), {"--sci-out", "-"});
        const RunOutput r = Start({Files(args), -1, pipeFds[1]});
        close(pipeFds[1]);
        EXPECT_EQ(r.signal, SIGPIPE) << serialOut << r.err;
        EXPECT_EQ(ReadFile(trace), "old\n");
        EXPECT_EQ(Entries(dir), std::vector<std::string>{"trace.txt"});
    }
    Launch limited{Files({"-q", "--max-cycles", "400000", "--trace", trace})};
    limited.fileLimit = 4096;
    EXPECT_EQ(Start(limited).signal, SIGXFSZ);
    EXPECT_EQ(ReadFile(trace), "old\n");
    EXPECT_EQ(Entries(dir), std::vector<std::string>{"trace.txt"});
}

// The JSON report keeps the serial text up to 1 MiB and says when it cut it.
TEST(RunnerOutputs, TheReportsSerialCopyIsBounded) {
    const RunOutput r = Start({Files({"--json", "--max-cycles", "200000000"})});
    ASSERT_EQ(r.status, kLimit) << r.err;
    const auto j = ParseJson(r.out);
    ASSERT_TRUE(j);
    EXPECT_EQ((*j)["sci_out"].text.size(), size_t(1) << 20);
    EXPECT_NE(r.err.find("sci_out holds the first 1048576 of "), std::string::npos) << r.err;
}

// Signals at random moments against runs writing every kind of output over
// old files: afterwards either all old files are there unchanged or all new
// ones complete, and no temporary file. VELMORA_SIGNAL_RUNS sets how many
// runs (the soak script asks for several hundred).
TEST(RunnerOutputs, SignalsAtAnyMomentLeaveAllOldOrAllNewFiles) {
    const char* runsText = std::getenv("VELMORA_SIGNAL_RUNS");
    const int runs = runsText ? std::atoi(runsText) : 30;
    const std::string dir = ScratchDir();
    const std::vector<std::string> names{"pins.vcd", "serial.txt", "spi.bin", "trace.txt"};
    const auto args = [&] {
        return Files({"-q", "--max-cycles", "150000", "--vcd", dir + "/pins.vcd", "--sci-out",
                      dir + "/serial.txt", "--spi-out", dir + "/spi.bin", "--trace",
                      dir + "/trace.txt"});
    };
    // The moments are spread over the time a whole run takes here, and a
    // little beyond, so that signals come during the run and at its end.
    const auto before = std::chrono::steady_clock::now();
    ASSERT_EQ(Start({args()}).status, kLimit);
    const int runUs = int(std::chrono::duration_cast<std::chrono::microseconds>(
                              std::chrono::steady_clock::now() - before)
                              .count());
    std::vector<std::string> fresh;
    for (const std::string& n : names)
        fresh.push_back(Undated(ReadFile(dir + "/" + n)));
    const int kSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGXFSZ, SIGQUIT};
    std::mt19937 random(std::random_device{}());
    int old = 0, renewed = 0;
    for (int run = 0; run < runs; ++run) {
        for (const std::string& n : names)
            WriteFile(dir + "/" + n, "old " + n + "\n");
        Launch l{args()};
        l.signal = kSignals[random() % std::size(kSignals)];
        l.signalAfterUs = int(random() % unsigned(runUs + runUs / 4 + 1));
        const RunOutput r = Start(l);
        SCOPED_TRACE("run " + std::to_string(run) + ", signal " + std::to_string(l.signal) +
                     " after " + std::to_string(l.signalAfterUs) + " us");
        EXPECT_TRUE(r.status == kLimit || r.signal == l.signal) << r.status << " " << r.err;
        ASSERT_EQ(Entries(dir), names);
        size_t oldCount = 0, newCount = 0;
        for (size_t i = 0; i < names.size(); ++i) {
            const std::string now = Undated(ReadFile(dir + "/" + names[i]));
            oldCount += now == "old " + names[i] + "\n";
            newCount += now == fresh[i];
        }
        EXPECT_TRUE(oldCount == names.size() || newCount == names.size())
            << oldCount << " old, " << newCount << " new";
        (oldCount == names.size() ? old : renewed)++;
    }
    std::printf("%d runs: %d left the old files, %d the new ones\n", runs, old, renewed);
}

// While --terminal has the terminal in raw mode, a signal both restores it
// and removes the temporary files (one handler for both).
TEST(RunnerOutputs, ASignalUnderTheTerminalRestoresItAndRemovesTemporaries) {
    const int master = posix_openpt(O_RDWR | O_NOCTTY);
    ASSERT_GE(master, 0);
    grantpt(master);
    unlockpt(master);
    const int slave = open(ptsname(master), O_RDWR | O_NOCTTY);
    ASSERT_GE(slave, 0);
    const std::string dir = ScratchDir();
    Launch l{
        Files({"-q", "--max-cycles", "100000000000", "--terminal", "--trace", dir + "/trace.txt"}),
        slave, slave, slave};
    l.signal = SIGHUP;
    l.signalAfterUs = 300000;
    // The pty's output is drained meanwhile, so that the runner never waits
    // on a full terminal.
    pid_t drain = fork();
    if (drain == 0) {
        char buffer[4096];
        while (read(master, buffer, sizeof buffer) > 0) {
        }
        _exit(0);
    }
    termios before{};
    tcgetattr(slave, &before);
    const RunOutput r = Start(l);
    termios after{};
    tcgetattr(slave, &after);
    kill(drain, SIGKILL);
    waitpid(drain, nullptr, 0);
    close(slave);
    close(master);
    EXPECT_EQ(r.signal, SIGHUP);
    EXPECT_EQ(after.c_lflag, before.c_lflag);
    EXPECT_EQ(Entries(dir), std::vector<std::string>{});
}

}  // namespace
