#pragma once

#include <cstdint>
#include <string>

#include "core/PseudoTerminal.h"
#include "periph/Sci.h"
#include "periph/SciHost.h"

// The runner's end of the serial line: a file or standard input feeding the
// receiver, a file or standard output taking what the transmitter sends, a
// pseudo-terminal, and the runner's own terminal in raw mode. Everything the
// program sends is also kept for the JSON report.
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
    // "-" is standard input or output.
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
    // Writes what is left; false with `error` set when a write failed.
    bool Finish(std::string& error);
    // Whether writing to the output of OpenOutput has failed.
    bool OutputFailed() const { return outFailed; }
    // Every byte transmitted so far.
    const std::string& Sent() const { return sent; }

    void SciTransmitted(uint8_t byte, uint32_t cycle) override;

private:
    void ReadInto(int& fd, bool terminal);
    // Writes `sent` from `done` on to fd; false on a write error.
    bool Flush(int fd, size_t& done);

    CSci& sci;
    std::string sent;
    int inFd = -1;
    bool ownsIn = false;
    CSci::Pacing inputPacing = CSci::Pacing::Paced;
    int outFd = -1;
    bool ownsOut = false;
    std::string outPath;
    size_t outDone = 0;  // bytes of `sent` written to outFd
    bool outFailed = false;
    CPseudoTerminal pty;
    size_t ptyDone = 0;
    bool terminal = false;
    size_t terminalDone = 0;  // bytes of `sent` written to the terminal
    bool ended = false;       // Ctrl-] seen
};
