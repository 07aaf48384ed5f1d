// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>

// Where each sample of the pin scope falls on its trace. The sweep runs on
// the thread that sets the pin, one sample at a time (under the machine
// gate): it moves the trace along by the time since the previous sample and
// says what the sample draws, if anything, as a drawing step for the
// window's thread.
class CScopeSweep {
public:
    static constexpr int kSliderMin = 0;
    static constexpr int kSliderMax = 10000;

    // What one sample draws.
    struct Step {
        bool wrap = false;  // past the right edge: the old level runs to it
        int x0 = 0;         // where the trace ended
        int x = 0;          // where it ends now (the right edge for a wrap)
        uint8_t lastLevel = 0;
        uint8_t level = 0;

        uint64_t Pack() const {
            return uint64_t(uint16_t(x0)) | uint64_t(uint16_t(x)) << 16 |
                   uint64_t(lastLevel & 1) << 32 | uint64_t(level & 1) << 33 | uint64_t(wrap) << 34;
        }
        static Step Unpack(uint64_t v) {
            return {((v >> 34) & 1) != 0, int(uint16_t(v)), int(uint16_t(v >> 16)),
                    uint8_t((v >> 32) & 1), uint8_t((v >> 33) & 1)};
        }
    };

    explicit CScopeSweep(int width_) : width(width_) {}

    // The state of a new window: no scale yet, level 0, cycle 0, the trace
    // at the left edge.
    void Initialise();
    void SetLastSampleCycle(uint32_t cycle) { lastSampleCycle = cycle; }

    // One sample at `cycle` with the pin at `level` and the window-size
    // slider at `sliderPos`. Samples less than a pixel after the previous
    // one draw nothing; their time is dropped from the trace.
    //
    // The slider is read only by samples that may draw: after the slider
    // moves, SliderMoved must be called (on the sampling side) so that the
    // next sample reads it.
    std::optional<Step> Sample(uint32_t cycle, uint8_t level, int sliderPos) {
        if (Skip(cycle, level)) return std::nullopt;
        return SampleAndMove(cycle, level, sliderPos);
    }
    // The common case of Sample: a sample that stays inside the current
    // pixel only moves the level and the cycle on. False when the sample
    // needs Sample.
    bool Skip(uint32_t cycle, uint8_t level) {
        if (uint32_t(cycle - lastSampleCycle) >= drawAfter) return false;
        lastLevel = level & 1;
        lastSampleCycle = cycle;
        return true;
    }
    void SliderMoved() { drawAfter = 0; }

    double TraceX() const { return traceX; }
    double Scale() const { return scale; }
    // The slider position the scale was last computed from, or -1 before
    // the first sample; readable on any thread.
    int ScaledSliderPos() const { return scaledPos.load(std::memory_order_relaxed); }
    // "Window Size" in thousands of cycles for a slider position, as the
    // scale computed from it gives it; negative when the scale is not > 0.
    static double WindowKiloCycles(int width, int sliderPos);

private:
    std::optional<Step> SampleAndMove(uint32_t cycle, uint8_t level, int sliderPos);
    // The fewest cycles after the previous sample that carry the trace into
    // the next pixel column, from traceX and scale.
    void UpdateDrawAfter();

    int width;
    uint64_t drawAfter = 0;
    double traceX = 0;
    double stepWidth = 0;
    int lastSliderPos = -1;
    double scale = 0;
    uint8_t lastLevel = 0;
    uint32_t lastSampleCycle = 0;
    std::atomic<int> scaledPos{-1};
};
