// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

struct CRunOptions;

// Where an output path leads, found once: through every symbolic link to the
// file it names, or to the name a new file gets in an existing directory.
struct SOutputTarget {
    std::string path;     // absolute, free of links: the file that is written
    bool exists = false;  // the file is there (its mode is kept)
    bool direct = false;  // a device, FIFO or terminal: written in place
    mode_t mode = 0;
};

// False with `error` set ("PATH: what and why") for a symbolic link that
// leads nowhere (never replaced by a file), a directory, a missing
// directory, and a path that names an open file no longer in any directory
// (/proc/self/fd/1 of a deleted file).
bool ResolveOutput(const std::string& path, SOutputTarget& target, std::string& error);

// A file of the command line: the option that names it and its path. An
// empty path is not asked for; "-" is the standard stream of its direction.
struct SNamedFile {
    std::string option;
    std::string path;
};

// Whether the outputs of a run are safe to write: none may be an input, the
// runner's standard output or error (when that is a file), or another
// output, however the paths spell it (relative, through a symbolic link, a
// second hard link, /dev/stdout, /dev/fd/N), and each must resolve. Checked
// before any output is opened. Devices that keep nothing of their own
// (/dev/null, a terminal, a serial line) may be shared. On a clash `error`
// names the options and the file.
bool CheckOutputPaths(const std::vector<SNamedFile>& inputs, const std::vector<SNamedFile>& outputs,
                      std::string& error);

// The check above for the files a command line names.
bool CheckRunFiles(const CRunOptions& options, std::string& error);
