// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <signal.h>
#include <termios.h>

// The one handler of the signals that end velmora-run (SIGINT, SIGTERM,
// SIGHUP, SIGPIPE, SIGXFSZ, SIGQUIT, and the crashes SIGABRT, SIGSEGV, SIGBUS):
// it removes the temporary files of the outputs, puts the terminal back out
// of raw mode when --terminal set it, and ends the process by the same
// signal. A signal the runner was started with ignored stays ignored.
namespace FatalSignals {

// Installs the handler (once; later calls do nothing).
void Install();

// A temporary file for the handler to remove; returns its slot, or -1 when
// the path is too long or all slots are taken (the caller then refuses the
// output). Call with the signals blocked (CBlocked) between creating the
// file and this call, so that no signal can come in between.
int AddTemporary(const char* path);
void DropTemporary(int slot);

// The terminal settings to restore on standard input, or none.
void SetTerminal(const termios& saved);
void ClearTerminal();

// Holds every signal above back for its lifetime: one that comes meanwhile is
// handled when it ends.
class CBlocked {
public:
    CBlocked();
    ~CBlocked();
    CBlocked(const CBlocked&) = delete;
    CBlocked& operator=(const CBlocked&) = delete;

private:
    sigset_t old;
};

}  // namespace FatalSignals
