#pragma once

#include <QImage>
#include <QString>
#include <cstdint>
#include <memory>

class QPainter;

// The pin scope's trace: an image of the drawing area and the drawing state
// that each sample moves on. Runs on the window's thread, replaying the
// samples in the order they were taken.
class CScopeTrace {
public:
    static constexpr int kSliderMin = 0;
    static constexpr int kSliderMax = 10000;

    CScopeTrace(int width, int height);
    ~CScopeTrace();

    // The drawing state of a new window: no scale yet, level 0, cycle 0, the
    // trace at the left edge.
    void Initialise();
    void FillBlack();
    void SetLastSampleCycle(uint32_t cycle) { lastSampleCycle = cycle; }

    // One sample taken at `cycle` with the pin at `level`, with the window-size
    // slider at `sliderPos`. Returns whether anything was drawn.
    bool Sample(uint32_t cycle, uint8_t level, int sliderPos);
    // Ends the painting of a batch of samples.
    void Finish();

    const QImage& Image() const { return image; }
    double TraceX() const { return traceX; }
    double Scale() const { return scale; }
    // "%.1fk clocks" of the window length, or empty before the first sample.
    const QString& WindowSizeText() const { return windowSizeText; }

    int Y(uint8_t level) const { return image.height() - level * 50 - 15; }

private:
    QPainter& Painter();

    QImage image;
    std::unique_ptr<QPainter> painter;
    double traceX = 0;
    double stepWidth = 0;
    int lastSliderPos = -1;
    double scale = 0;
    uint8_t lastLevel = 0;
    uint32_t lastSampleCycle = 0;
    QString windowSizeText;
};
