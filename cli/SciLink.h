// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "cli/OutputFile.h"

#include "core/PseudoTerminal.h"
#include "periph/Sci.h"
#include "periph/SciHost.h"

// The runner's end of the serial line: a file or standard input feeding the
// receiver, a file or standard output taking what the transmitter sends, a
// pseudo-terminal, and the runner's own terminal in raw mode. What the
// program sends is kept for the JSON report only when asked (KeepSent), and
// then only up to a bound.
//
// The transmitter hands over bytes inside a step; they are written out at the
// next Poll, which the run loop calls every few thousand cycles and which
// also moves what has come in into the receiver's queue.
class CSciLink final : public CSciHost {
public:
    explicit CSciLink(CSci& sci);
    ~CSciLink() override;
    CSciLink(const CSciLink&) = delete;
    CSciLink& operator=(const CSciLink&) = delete;

    // Each returns false with `error` set when the file or device fails.
    // "-" is standard input or output. An input that is a regular file is
    // read whole through the bounded reader; a FIFO, terminal or device is
    // read as it comes, never waited for. The output is a COutputFile: a
    // regular file is replaced only by CommitOutputs.
    bool OpenInput(const std::string& path, std::string& error);
    bool OpenOutput(const std::string& path, std::string& error);
    // A new pseudo-terminal in raw mode; PtyPath names its far end.
    bool OpenPty(std::string& error);
    const std::string& PtyPath() const { return pty.PathName(); }
    // Puts the terminal on standard input into raw mode until the link is
    // destroyed (or the process ends, also on a signal): keys go to the
    // receiver, what the program sends to standard output.
    bool UseTerminal(std::string& error);
    // How the bytes of OpenInput's file reach the receiver: paced (each once
    // the program has taken the one before, the default) or back to back.
    void SetInputPacing(CSci::Pacing p) { inputPacing = p; }

    // Moves input to the receiver and output to its destinations. False when
    // the user typed Ctrl-] at the terminal to end the run.
    bool Poll();
    // Writes what is left; false with `error` set when a write to standard
    // output failed (a file output's error comes from its commit).
    bool Finish(std::string& error);
    // The file of --sci-out, for CommitOutputs; nullptr without one.
    COutputFile* Output() { return out.IsOpen() ? &out : nullptr; }
    // Whether writing to the output of OpenOutput has failed.
    bool OutputFailed() const { return stdoutFailed || out.Failed(); }

    // Keeps the first `limit` bytes transmitted for Sent (0, the default:
    // none).
    void KeepSent(size_t limit) { keepLimit = limit; }
    static constexpr size_t kReportLimit = size_t(1) << 20;
    // The bytes kept, and how many were transmitted in all.
    const std::string& Sent() const { return sent; }
    uint64_t SentTotal() const { return sentTotal; }

    void SciTransmitted(uint8_t byte, uint32_t cycle) override;

private:
    void ReadInto(int& fd, bool terminal);
    // Writes the queue to fd as far as it takes it now; false on a write
    // error.
    static bool Flush(int fd, std::string& queue);

    CSci& sci;
    std::string pending;  // transmitted since the last Poll
    std::string sent;     // kept for the report
    uint64_t sentTotal = 0;
    size_t keepLimit = 0;
    int inFd = -1;
    bool ownsIn = false;
    CSci::Pacing inputPacing = CSci::Pacing::Paced;
    bool inStream = false;  // a FIFO or device: no end of input while open
    std::string inData;     // a regular file's bytes, fed as the receiver takes them
    size_t inDone = 0;
    bool toStdout = false;  // --sci-out -
    std::string stdoutQueue;
    bool stdoutFailed = false;
    int stdoutErrno = 0;
    COutputFile out;
    CPseudoTerminal pty;
    std::string ptyQueue;  // what the pty did not take yet, bounded
    bool terminal = false;
    std::string terminalQueue;
    bool ended = false;  // Ctrl-] seen
};
