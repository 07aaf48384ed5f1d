// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/StartUp.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "cli/FatalSignals.h"

void PrepareProcess() {
    for (int fd = STDIN_FILENO; fd <= STDERR_FILENO; ++fd) {
        if (::fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
        // open() gives the lowest free descriptor: this one.
        const int opened = ::open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
        if (opened >= 0 && opened != fd) ::close(opened);
    }
    FatalSignals::Install();
}
