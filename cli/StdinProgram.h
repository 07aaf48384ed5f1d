// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

// The program named "-": standard input read whole (at most the 16 MiB of any
// program file) into an unnamed temporary file, which the loaders then read
// by the name /proc/self/fd/N. Nothing is left behind, however the run ends.
class CStdinProgram {
public:
    CStdinProgram() = default;
    ~CStdinProgram();
    CStdinProgram(const CStdinProgram&) = delete;
    CStdinProgram& operator=(const CStdinProgram&) = delete;

    // The name to load from; on failure `error` says why ("standard input:
    // ...").
    bool Read(std::string& path, std::string& error);

private:
    int fd = -1;
};
