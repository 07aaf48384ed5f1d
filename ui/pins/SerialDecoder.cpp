// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/SerialDecoder.h"

#include <algorithm>
#include <cstdio>

#include "ui/pins/LogicCapture.h"

void CSerialDecoder::SetFormat(uint32_t bitTime_, int dataBits_) {
    bitTime_ = std::max<uint32_t>(bitTime_, 1);
    dataBits_ = dataBits_ == 9 ? 9 : 8;
    if (bitTime_ == bitTime && dataBits_ == dataBits) return;
    bitTime = bitTime_;
    dataBits = dataBits_;
    Reset();
}

void CSerialDecoder::Reset() {
    frames.clear();
    openBreak = false;
    searchFrom = 0;
}

void CSerialDecoder::Update(const CLogicCapture& capture, int signal) {
    const uint64_t first = capture.StartCycle();
    if (openBreak) {
        // A break the last update saw still going: decode it again.
        openBreak = false;
        if (!frames.empty()) {
            searchFrom = frames.back().start;
            frames.pop_back();
        }
    }
    while (!frames.empty() && frames.front().start < first)
        frames.pop_front();
    searchFrom = std::max(searchFrom, first);
    if (signal < 0 || signal >= CLogicCapture::kSignals || !(capture.Signals() >> signal & 1))
        return;
    const auto& changes = capture.Changes(signal);
    const uint64_t bit = bitTime, half = bitTime / 2;
    const int frameBits = dataBits + 2;
    auto at = [&](uint64_t cycle) { return capture.LevelAt(signal, cycle); };
    auto it = std::lower_bound(changes.begin(), changes.end(), searchFrom);
    while (it != changes.end()) {
        const uint64_t t0 = *it;
        // A start bit begins where the line falls from high; a change back
        // and forth within one cycle is none.
        if (at(t0) != 0 || (t0 > first && at(t0 - 1) == 0)) {
            ++it;
            continue;
        }
        const uint64_t stopSample = t0 + uint64_t(frameBits - 1) * bit + half;
        if (stopSample > capture.EndCycle()) {
            searchFrom = t0;  // the rest of this frame is still to come
            return;
        }
        if (at(t0 + half) != 0) {  // high again in the middle of the start bit
            ++it;
            continue;
        }
        SSerialFrame f;
        f.start = t0;
        f.end = t0 + uint64_t(frameBits) * bit;
        for (int i = 0; i < dataBits; ++i)
            if (at(t0 + uint64_t(1 + i) * bit + half)) f.data = uint16_t(f.data | 1u << i);
        f.framingError = at(stopSample) == 0;
        // The receiver looks for the next start bit after the stop bit's sample.
        it = std::upper_bound(it, changes.end(), stopSample);
        if (f.framingError && f.data == 0) {
            // A break lasts until the line is high again.
            while (it != changes.end() && at(*it) == 0)
                ++it;
            f.end = it != changes.end() ? *it : capture.EndCycle();
            openBreak = it == changes.end();
        }
        frames.push_back(f);
    }
    searchFrom = changes.empty() ? searchFrom : std::max(searchFrom, changes.back() + 1);
}

std::string CSerialDecoder::Label(const SSerialFrame& f, bool shortForm) const {
    if (f.framingError && f.data == 0) return shortForm ? "brk" : "break";
    char text[32];
    const int digits = dataBits == 9 ? 3 : 2;
    int n = std::snprintf(text, sizeof text, "%0*X", digits, unsigned(f.data));
    const unsigned c = f.data & 0xFF;
    if (!shortForm && c >= 0x20 && c < 0x7F)
        n += std::snprintf(text + n, sizeof text - size_t(n), " '%c'", char(c));
    if (f.framingError) std::snprintf(text + n, sizeof text - size_t(n), " FE");
    return text;
}
