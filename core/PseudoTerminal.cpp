// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/PseudoTerminal.h"

#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

CPseudoTerminal::~CPseudoTerminal() {
    Close();
}

bool CPseudoTerminal::Open(std::string& error) {
    Close();
    master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
    const char* name = nullptr;
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 || !(name = ptsname(master))) {
        error = std::string("pseudo-terminal: ") + std::strerror(errno);
        Close();
        return false;
    }
    path = name;
    slave = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios t{};
    if (slave < 0 || tcgetattr(slave, &t) != 0) {
        error = path + ": " + std::strerror(errno);
        Close();
        return false;
    }
    cfmakeraw(&t);
    tcsetattr(slave, TCSANOW, &t);
    fcntl(master, F_SETFL, fcntl(master, F_GETFL) | O_NONBLOCK);
    return true;
}

void CPseudoTerminal::Close() {
    if (master >= 0) close(master);
    if (slave >= 0) close(slave);
    master = slave = -1;
    path.clear();
}

size_t CPseudoTerminal::Read(uint8_t* buffer, size_t size) {
    if (master < 0) return 0;
    const ssize_t n = read(master, buffer, size);
    return n > 0 ? size_t(n) : 0;
}

size_t CPseudoTerminal::Write(const char* bytes, size_t size) {
    size_t done = 0;
    while (master >= 0 && done < size) {
        const ssize_t n = write(master, bytes + done, size - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        done += size_t(n);
    }
    return done;
}
