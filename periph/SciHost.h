// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

// The far end of the serial line: a terminal window, the runner's files, a
// pseudo-terminal. The serial port tells it what the transmitter sent; what
// the far end sends goes into the port's input queue (CSci::QueueInput).
//
// The calls come from whichever thread steps the machine, while it holds the
// machine (the worker holds the gate while it steps), and from inside a step:
// an implementation keeps what it needs and returns at once, and touches
// neither the machine nor a window from here.
class CSciHost {
public:
    virtual ~CSciHost() = default;
    // A character the transmitter finished, at the cycle its stop bit ended
    // (the E clock, CHc11Cpu::cycleCount). In nine-bit frames `byte` is the
    // low eight bits.
    virtual void SciTransmitted(uint8_t byte, uint32_t cycle) = 0;
    // A break character the transmitter finished, at the cycle it ended.
    virtual void SciBreakSent(uint32_t /*cycle*/) {}
};
