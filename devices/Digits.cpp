// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/Digits.h"

namespace {

struct SGlyph {
    uint8_t segments;
    char c;
};
constexpr SGlyph kGlyphs[] = {
    {0x3F, '0'}, {0x06, '1'}, {0x5B, '2'}, {0x4F, '3'}, {0x66, '4'}, {0x6D, '5'}, {0x7D, '6'},
    {0x07, '7'}, {0x7F, '8'}, {0x6F, '9'}, {0x77, 'A'}, {0x7C, 'b'}, {0x39, 'C'}, {0x5E, 'd'},
    {0x79, 'E'}, {0x71, 'F'}, {0x00, ' '}, {0x40, '-'}, {0x76, 'H'}, {0x38, 'L'}, {0x73, 'P'},
    {0x3E, 'U'}, {0x5C, 'o'}, {0x54, 'n'}, {0x50, 'r'}, {0x78, 't'}, {0x1C, 'u'}, {0x6E, 'y'},
    {0x08, '_'}, {0x27, '7'}, {0x67, '9'}, {0x7C, '6'}, {0x58, 'c'}, {0x3D, 'G'}, {0x1E, 'J'},
};

}  // namespace

CDigits::CDigits(std::string name, std::vector<SPinRef> segments_, size_t perDigit_,
                 std::vector<SPinRef> selects_, bool segmentHigh_, bool selectHigh_,
                 uint32_t persistence_)
    : CPinDevice("digits", std::move(name)),
      segments(std::move(segments_)),
      perDigit(perDigit_),
      selects(std::move(selects_)),
      multiplexed(!selects.empty()),
      segmentHigh(segmentHigh_),
      selectHigh(selectHigh_),
      persistence(persistence_ ? persistence_ : 1) {}

char CDigits::Decode(uint8_t s) {
    for (const SGlyph& g : kGlyphs)
        if (g.segments == (s & 0x7F)) return g.c;
    return '?';
}

uint8_t CDigits::LitNow(size_t group) const {
    uint8_t s = 0;
    for (size_t i = 0; i < perDigit; ++i)
        if ((Level(segments[group * perDigit + i]) != 0) == segmentHigh) s = uint8_t(s | 1u << i);
    return s;
}

uint32_t CDigits::SelectedNow() const {
    uint32_t s = 0;
    for (size_t d = 0; d < selects.size(); ++d)
        if ((Level(selects[d]) != 0) == selectHigh) s |= 1u << d;
    return s;
}

void CDigits::Attached() {
    if (!multiplexed) return;
    for (SPinRef p : segments)
        Listen(p);
    for (SPinRef p : selects)
        Listen(p);
    scan = SScan{};
    scan.windowStart = scan.last = Now();
    lit = LitNow(0);
    selected = SelectedNow();
}

void CDigits::SScan::Advance(uint32_t to, uint32_t period, uint8_t litSegments,
                             uint32_t selectedDigits, size_t digits) {
    auto add = [&](uint32_t n) {
        if (!n || !litSegments || !selectedDigits) return;
        for (size_t d = 0; d < digits; ++d) {
            if (!(selectedDigits >> d & 1)) continue;
            for (size_t s = 0; s < 8; ++s)
                if (litSegments >> s & 1) now[d][s] += n;
        }
    };
    while (to - windowStart >= period) {
        const uint32_t end = windowStart + period;
        add(end - last);
        previous = now;
        now = {};
        windowStart = last = end;
        if (to - windowStart >= period) {
            // Whole intervals with nothing changing: the last of them is
            // the previous one.
            const uint32_t whole = (to - windowStart) / period;
            windowStart += (whole - 1) * period;
            last = windowStart;
        }
    }
    add(to - last);
    last = to;
}

void CDigits::PinsChanged(int, uint8_t, uint8_t) {
    scan.Advance(Now(), persistence, lit, selected, selects.size());
    lit = LitNow(0);
    selected = SelectedNow();
}

uint8_t CDigits::Segments(size_t digit) const {
    if (!IsAttached() || digit >= Count()) return 0;
    if (!multiplexed) return LitNow(digit);
    SScan s = scan;
    s.Advance(Now(), persistence, lit, selected, selects.size());
    const uint32_t threshold = persistence / 32 ? persistence / 32 : 1;
    uint8_t out = 0;
    for (size_t seg = 0; seg < 8; ++seg)
        if (s.now[digit][seg] + s.previous[digit][seg] >= threshold) out = uint8_t(out | 1u << seg);
    return out;
}

std::string CDigits::Text() const {
    std::string t;
    for (size_t d = 0; d < Count(); ++d) {
        const uint8_t s = Segments(d);
        t += Decode(s);
        if (s & 0x80) t += '.';
    }
    return t;
}

DeviceView CDigits::View() const {
    std::vector<std::string> patterns;
    static const char kHex[] = "0123456789ABCDEF";
    for (size_t d = 0; d < Count(); ++d) {
        const uint8_t s = Segments(d);
        patterns.push_back(std::string{kHex[s >> 4], kHex[s & 15]});
    }
    return {{"text", Text()}, {"segments", patterns}};
}
