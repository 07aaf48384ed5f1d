// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/ScopeSweep.h"

#include <cmath>

namespace {

double ScaleFor(int width, int sliderPos) {
    const double length = double(sliderPos - CScopeSweep::kSliderMin) /
                              (CScopeSweep::kSliderMax - CScopeSweep::kSliderMin) * 1000000.0 +
                          0.1;
    return width / length;
}

}  // namespace

void CScopeSweep::Initialise() {
    lastSliderPos = -1;
    lastLevel = 0;
    lastSampleCycle = 0;
    traceX = 0;
    drawAfter = 0;
    scaledPos.store(-1, std::memory_order_relaxed);
}

double CScopeSweep::WindowKiloCycles(int width, int sliderPos) {
    const double s = ScaleFor(width, sliderPos);
    return s > 0 ? width / s * 0.001 : -1;
}

void CScopeSweep::UpdateDrawAfter() {
    constexpr uint64_t kNever = uint64_t(1) << 32;
    if (!(scale > 0)) {
        drawAfter = kNever;
        return;
    }
    // The first d for which the trace ends in a later column, with exactly
    // the arithmetic of a sample: an estimate, then corrected both ways.
    const int x0 = int(traceX);
    const auto moves = [&](uint64_t d) { return std::trunc(traceX + double(d) * scale) > x0; };
    const double estimate = std::ceil((x0 + 1 - traceX) / scale);
    uint64_t d = estimate < 1 ? 1 : estimate >= double(kNever) ? kNever : uint64_t(estimate);
    while (d > 1 && moves(d - 1))
        --d;
    while (d < kNever && !moves(d))
        ++d;
    drawAfter = d;
}

std::optional<CScopeSweep::Step> CScopeSweep::SampleAndMove(uint32_t cycle, uint8_t level,
                                                            int sliderPos) {
    level &= 1;
    // The window length in cycles follows the slider, read at each sample.
    if (sliderPos != lastSliderPos) {
        lastSliderPos = sliderPos;
        scale = ScaleFor(width, sliderPos);
        scaledPos.store(sliderPos, std::memory_order_relaxed);
    }

    stepWidth = double(uint32_t(cycle - lastSampleCycle)) * scale;
    std::optional<Step> step;
    const int x0 = int(traceX);
    const double end = std::trunc(traceX + stepWidth);
    if (end >= width) {
        step = Step{true, x0, width, lastLevel, level};
        traceX = 0;
    } else if (end > x0) {
        traceX += stepWidth;
        step = Step{false, x0, int(traceX), lastLevel, level};
    }
    lastLevel = level;
    lastSampleCycle = cycle;
    UpdateDrawAfter();
    return step;
}
