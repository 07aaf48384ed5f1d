// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <deque>
#include <string>

class CLogicCapture;

// One asynchronous serial frame found on a recorded line.
struct SSerialFrame {
    uint64_t start = 0;         // the start bit's falling edge
    uint64_t end = 0;           // the end of the stop bit
    uint16_t data = 0;          // the data bits, first bit lowest (nine with SCCR1.M)
    bool framingError = false;  // the stop bit was low
};

// Decodes the serial frames of one line (TxD on PD1, RxD on PD0) from the
// logic analyzer's capture, at the serial port's bit time: idle high, a
// start bit, eight or nine data bits first bit first, one stop bit. Each bit
// is sampled in its middle, as the receiver takes it; a start bit that is
// high again there is a glitch, a stop bit that is low a framing error (a
// break is a frame of zeros with one). Frames are decoded as the capture
// grows, and a frame is decoded once the capture reaches its stop bit.
class CSerialDecoder {
public:
    // The bit time in E cycles and the data bits (8 or 9); a change of either
    // forgets what was decoded.
    void SetFormat(uint32_t bitTime, int dataBits);
    uint32_t BitTime() const { return bitTime; }
    int DataBits() const { return dataBits; }
    // Forgets every frame: the capture started over.
    void Reset();
    // Decodes what the capture holds of `signal` beyond what was decoded, and
    // drops the frames the capture no longer covers.
    void Update(const CLogicCapture& capture, int signal);
    const std::deque<SSerialFrame>& Frames() const { return frames; }

    // "41 'A'": the data in hexadecimal (three digits for nine bits) and, when
    // printable, as a character; "break" for a break; "FE" added for a
    // framing error. `shortForm`: the hexadecimal digits alone.
    std::string Label(const SSerialFrame& frame, bool shortForm = false) const;

private:
    uint32_t bitTime = 208;
    int dataBits = 8;
    uint64_t searchFrom = 0;  // the first cycle that may hold a new start bit
    std::deque<SSerialFrame> frames;
    bool openBreak = false;  // the last frame is a break the capture has not seen end
};
