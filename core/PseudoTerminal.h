// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// A pseudo-terminal for the serial port's far end: minicom, picocom or
// screen opens PathName() and talks to the emulated program. The line is
// raw (no echo, no line editing, bytes unchanged) and stays up while clients
// come and go. Reads and writes never block.
class CPseudoTerminal {
public:
    CPseudoTerminal() = default;
    ~CPseudoTerminal();
    CPseudoTerminal(const CPseudoTerminal&) = delete;
    CPseudoTerminal& operator=(const CPseudoTerminal&) = delete;

    // False with `error` set when the system has none to give.
    bool Open(std::string& error);
    void Close();
    bool IsOpen() const { return master >= 0; }
    // The device a terminal program opens, e.g. /dev/pts/5.
    const std::string& PathName() const { return path; }
    // The descriptor to watch for input.
    int Descriptor() const { return master; }

    // What a client has typed, at most `size` bytes; 0 when nothing came.
    size_t Read(uint8_t* buffer, size_t size);
    // Writes what the line takes now and returns how many bytes that was.
    size_t Write(const char* bytes, size_t size);

private:
    int master = -1;
    int slave = -1;  // held open so that the line stays up between clients
    std::string path;
};
