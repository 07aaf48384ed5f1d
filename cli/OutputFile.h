// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <sys/types.h>
#include <initializer_list>
#include <string>

// An output of velmora-run, written with a large buffer; write errors are
// remembered with their reason and reported when it is closed. One thread
// writes it (the run's, or a writer's own); Failed may be asked from another.
//
// The path is resolved once, at Open: a symbolic link is followed to the
// file it names, and a link that leads nowhere is refused (it is never
// replaced). A regular file, or a new one, is written under a temporary name
// in the target's own directory and put in place by CommitOutputs, together
// with the run's other outputs, so that a run that fails or is interrupted
// leaves every old file as it was. A device, a FIFO or a terminal is written
// directly; a FIFO without a reader is refused rather than waited for.
class COutputFile {
public:
    COutputFile() = default;
    // Without a commit the temporary file is removed and the old file, if
    // any, stays as it was.
    ~COutputFile();
    COutputFile(const COutputFile&) = delete;
    COutputFile& operator=(const COutputFile&) = delete;

    // On failure `error` holds "PATH: what and why". "-" is standard output.
    bool Open(const std::string& path, std::string& error);
    bool IsOpen() const { return file != nullptr; }
    // Whether it is written in place (a device, FIFO or terminal), where a
    // reader may wait for each piece.
    bool IsDirect() const { return file && tempPath.empty(); }
    void Write(const char* text, size_t length) {
        if (std::fwrite(text, 1, length, file) != length) Fail(errno);
    }
    void Write(const std::string& text) { Write(text.data(), text.size()); }
    // Hands what is buffered to the system (for a reader on a FIFO or a
    // terminal); a failure is kept for Finish.
    void Flush();
    // For a file written under a temporary name: has the system start
    // writing out what was written since the last call, without waiting for
    // it. The rename that puts a file in the place of an old one writes it
    // out first (ext4), so that a writer of a large file on a thread of its
    // own does so while the run goes on, not after it.
    void StartWriteOut();

    // Whether a write has failed; Finish tells why.
    bool Failed() const { return failed.load(std::memory_order_acquire); }

    // Flushes and closes the file, keeping a temporary file for Commit.
    // False with `error` set ("PATH: write error: reason") when a write
    // failed; the temporary is then removed.
    bool Finish(std::string& error);
    // Renames the temporary file over the target. False with `error` set.
    bool Commit(std::string& error);
    // Removes the temporary file, if any.
    void Discard();

private:
    void Fail(int error) {
        if (!failed.load(std::memory_order_relaxed)) {
            writeErrno = error;
            failed.store(true, std::memory_order_release);
        }
    }

    std::FILE* file = nullptr;
    std::string path;
    std::string tempPath;   // empty when writing in place
    std::string finalPath;  // where the temporary file goes
    int tempSlot = -1;      // in the list that a terminating signal cleans up
    off_t writtenOut = 0;   // what StartWriteOut has handed to the system
    std::atomic<bool> failed{false};
    int writeErrno = 0;
};

// Ends a run's outputs: finishes each (null entries and outputs never opened
// are skipped), and only when every one was written without error renames
// all the temporary files into place at once, with the terminating signals
// held back meanwhile: a run leaves either every old file or every new one.
// On failure `error` names the first output that failed and why, and no
// file is replaced.
bool CommitOutputs(std::initializer_list<COutputFile*> outputs, std::string& error);
