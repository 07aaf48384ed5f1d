// SPDX-License-Identifier: GPL-3.0-or-later
// The pin scope's sweep skips samples that stay inside the current pixel
// without redoing the arithmetic; it must move the trace exactly as the
// plain per-sample computation does.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <random>

#include "ui/pins/ScopeSweep.h"

namespace {

// Every sample worked out in full: scale from the slider, step width, the
// truncated ends, and the three cases.
struct PlainSweep {
    int width;
    double traceX = 0;
    int lastSliderPos = -1;
    double scale = 0;
    uint8_t lastLevel = 0;
    uint32_t lastSampleCycle = 0;

    std::optional<CScopeSweep::Step> Sample(uint32_t c, uint8_t v, int p) {
        if (p != lastSliderPos) {
            lastSliderPos = p;
            scale = width / (double(p) / 10000 * 1000000.0 + 0.1);
        }
        const double stepWidth = double(uint32_t(c - lastSampleCycle)) * scale;
        const int x0 = int(traceX);
        const double x1 = std::trunc(traceX + stepWidth);
        std::optional<CScopeSweep::Step> step;
        if (x1 >= width) {
            step = CScopeSweep::Step{true, x0, width, lastLevel, v};
            traceX = 0;
        } else if (x1 > x0) {
            traceX += stepWidth;
            step = CScopeSweep::Step{false, x0, int(traceX), lastLevel, v};
        }
        lastLevel = v;
        lastSampleCycle = c;
        return step;
    }
};

TEST(ScopeSweep, MovesTheTraceExactlyAsThePlainComputation) {
    std::mt19937 random(11);
    for (int slider : {0, 1, 3, 37, 250, 2500, 7777, 10000}) {
        CScopeSweep sweep(300);
        sweep.Initialise();
        PlainSweep plain{300};
        uint32_t cycle = 0xFFFF0000u;  // crosses the wrap of the cycle counter
        sweep.SetLastSampleCycle(cycle);
        plain.lastSampleCycle = cycle;
        int steps = 0;
        for (int i = 0; i < 200000; ++i) {
            // Mostly short gaps, now and then a long one.
            const uint32_t gap = random() % 50 == 0 ? random() % 3000000 : random() % 40;
            cycle += gap;
            const uint8_t level = uint8_t(random() & 1);
            // Half way the slider moves by one.
            const int p = i < 100000 ? slider : slider == 0 ? 1 : slider - 1;
            if (i == 100000) sweep.SliderMoved();
            const auto a = sweep.Sample(cycle, level, p);
            const auto b = plain.Sample(cycle, level, p);
            ASSERT_EQ(a.has_value(), b.has_value()) << "slider " << slider << " sample " << i;
            if (a) {
                ++steps;
                ASSERT_EQ(a->Pack(), b->Pack()) << "slider " << slider << " sample " << i;
            }
            ASSERT_EQ(sweep.TraceX(), plain.traceX) << "slider " << slider << " sample " << i;
        }
        EXPECT_GT(steps, 0) << slider;
    }
}

TEST(ScopeSweep, StepsSurviveTheirPacking) {
    for (const CScopeSweep::Step s :
         {CScopeSweep::Step{false, 0, 1, 0, 1}, CScopeSweep::Step{true, 299, 300, 1, 0},
          CScopeSweep::Step{false, 12345, 23456, 1, 1}}) {
        const CScopeSweep::Step t = CScopeSweep::Step::Unpack(s.Pack());
        EXPECT_EQ(t.wrap, s.wrap);
        EXPECT_EQ(t.x0, s.x0);
        EXPECT_EQ(t.x, s.x);
        EXPECT_EQ(t.lastLevel, s.lastLevel);
        EXPECT_EQ(t.level, s.level);
    }
}

}  // namespace
