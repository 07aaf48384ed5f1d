// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

// Reading a program or listing file whole, with a bound: only a regular file
// of at most kMaxInputSize bytes is read, so a character device, a FIFO or a
// file that keeps growing can neither hang the reader nor fill the memory.
namespace InputFile {

constexpr size_t kMaxInputSize = size_t(16) << 20;

// Opens the file without blocking (a FIFO with no writer would), checks what
// it is and reads it. On failure `error` says why in a few words ("cannot
// open: ...", "is a directory", "is not a regular file", "is larger than
// 16 MiB", "read error: ..."); nothing is kept of a refused file.
bool Read(const std::string& path, std::string& contents, std::string& error);

// The same checks without keeping the contents: whether Read would accept
// the file as it is now.
bool Check(const std::string& path, std::string& error);

// The same checks, keeping the first `size` bytes at most (fewer for a
// shorter file): the magic of a format. Empty for a refused file.
std::string Start(const std::string& path, size_t size);

}  // namespace InputFile
