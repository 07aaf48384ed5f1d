// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/SpiFiles.h"

#include "cli/OutputFile.h"
#include "program/InputFile.h"

bool CSpiFiles::ReadInput(const std::string& path, std::string& error) {
    // Only a regular file of bounded size: /dev/zero or a FIFO would never end.
    std::string contents;
    if (!InputFile::Read(path, contents, error)) {
        error = path + ": " + error;
        return false;
    }
    in.assign(contents.begin(), contents.end());
    return true;
}

uint8_t CSpiFiles::Exchange(uint8_t byte, uint32_t) {
    ++exchanged;
    if (out) {
        const char c = char(byte);
        out->Write(&c, 1);
    }
    return next < in.size() ? in[next++] : 0xFF;
}
