// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/FatalSignals.h"

#include <signal.h>
#include <unistd.h>

#include <climits>
#include <cstring>

namespace FatalSignals {

namespace {

constexpr int kSignals[] = {SIGINT,  SIGTERM, SIGHUP,  SIGPIPE, SIGXFSZ,
                            SIGQUIT, SIGABRT, SIGSEGV, SIGBUS};

constexpr int kSlots = 16;
char temporaries[kSlots][PATH_MAX];
volatile sig_atomic_t used[kSlots];

termios terminal;
volatile sig_atomic_t terminalSaved = 0;

sigset_t FatalSet() {
    sigset_t set;
    sigemptyset(&set);
    for (int s : kSignals)
        sigaddset(&set, s);
    return set;
}

// Only async-signal-safe calls: unlink, tcsetattr, sigaction, sigprocmask,
// raise.
extern "C" void OnFatalSignal(int sig) {
    for (int i = 0; i < kSlots; ++i)
        if (used[i]) ::unlink(temporaries[i]);
    if (terminalSaved) ::tcsetattr(STDIN_FILENO, TCSAFLUSH, &terminal);
    struct sigaction dfl {};
    dfl.sa_handler = SIG_DFL;
    sigemptyset(&dfl.sa_mask);
    ::sigaction(sig, &dfl, nullptr);
    sigset_t one;
    sigemptyset(&one);
    sigaddset(&one, sig);
    ::raise(sig);
    ::sigprocmask(SIG_UNBLOCK, &one, nullptr);
}

}  // namespace

void Install() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    struct sigaction action {};
    action.sa_handler = OnFatalSignal;
    action.sa_mask = FatalSet();  // one handler at a time
    for (int s : kSignals) {
        struct sigaction old {};
        if (::sigaction(s, nullptr, &old) == 0 && old.sa_handler == SIG_IGN) continue;
        ::sigaction(s, &action, nullptr);
    }
}

int AddTemporary(const char* path) {
    Install();
    const size_t length = std::strlen(path);
    if (length >= PATH_MAX) return -1;
    for (int i = 0; i < kSlots; ++i)
        if (!used[i]) {
            std::memcpy(temporaries[i], path, length + 1);
            used[i] = 1;
            return i;
        }
    return -1;
}

void DropTemporary(int slot) {
    if (slot >= 0 && slot < kSlots) used[slot] = 0;
}

void SetTerminal(const termios& saved) {
    Install();
    CBlocked blocked;
    terminal = saved;
    terminalSaved = 1;
}

void ClearTerminal() {
    terminalSaved = 0;
}

CBlocked::CBlocked() {
    const sigset_t set = FatalSet();
    ::sigprocmask(SIG_BLOCK, &set, &old);
}

CBlocked::~CBlocked() {
    ::sigprocmask(SIG_SETMASK, &old, nullptr);
}

}  // namespace FatalSignals
