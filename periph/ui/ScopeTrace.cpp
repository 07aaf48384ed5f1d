#include "periph/ui/ScopeTrace.h"

#include <QPainter>
#include <cmath>

namespace {
const QColor kTraceColour(80, 255, 63);
}

CScopeTrace::CScopeTrace(int width, int height) : image(width, height, QImage::Format_RGB32) {
    image.fill(Qt::black);
}

CScopeTrace::~CScopeTrace() {
    Finish();
}

void CScopeTrace::Initialise() {
    lastSliderPos = -1;
    lastLevel = 0;
    lastSampleCycle = 0;
    traceX = 0;
}

void CScopeTrace::FillBlack() {
    Finish();
    image.fill(Qt::black);
}

QPainter& CScopeTrace::Painter() {
    if (!painter) {
        painter = std::make_unique<QPainter>(&image);
        painter->setPen(QPen(kTraceColour, 1, Qt::SolidLine, Qt::FlatCap));
        painter->setRenderHint(QPainter::Antialiasing, false);
    }
    return *painter;
}

void CScopeTrace::Finish() {
    painter.reset();
}

bool CScopeTrace::Sample(uint32_t cycle, uint8_t level, int sliderPos) {
    level &= 1;
    const int width = image.width();
    const int right = width;
    bool drawn = false;

    // The window length in cycles follows the slider, read at each sample.
    if (sliderPos != lastSliderPos) {
        lastSliderPos = sliderPos;
        const double length =
            double(sliderPos - kSliderMin) / (kSliderMax - kSliderMin) * 1000000.0 + 0.1;
        scale = width / length;
        if (scale > 0)
            windowSizeText = QString::asprintf("%.1fk clocks", width / scale * 0.001);
        else
            windowSizeText.clear();
    }

    stepWidth = double(uint32_t(cycle - lastSampleCycle)) * scale;
    const int x0 = int(traceX);
    const double end = std::trunc(traceX + stepWidth);
    if (end >= right) {
        // Past the right edge: the old level runs to the edge and the trace
        // starts again at the left.
        QPainter& p = Painter();
        const int from = int(traceX + 1);
        p.fillRect(QRect(from, 0, right - x0 - 1, image.height()), Qt::black);
        p.drawLine(x0, Y(lastLevel), right, Y(lastLevel));
        // The left edge column is cleared too; no later band starts there,
        // so it would keep the pixels of every earlier sweep.
        p.fillRect(QRect(0, 0, 1, image.height()), Qt::black);
        traceX = 0;
        drawn = true;
    } else if (end > x0) {
        QPainter& p = Painter();
        traceX += stepWidth;
        const int x = int(traceX);
        // The band is cleared up to the column of the new edge, x0 + 1 to x:
        // stepWidth truncated can be one column short of it, which would
        // leave that column with pixels of the previous sweep.
        p.fillRect(QRect(x0 + 1, 0, x - x0, image.height()), Qt::black);
        p.drawLine(x0, Y(lastLevel), x, Y(lastLevel));
        p.drawLine(x, Y(lastLevel), x, Y(level));
        drawn = true;
    }
    // Less than a pixel of time: nothing is drawn and the trace stays.

    lastLevel = level;
    lastSampleCycle = cycle;
    return drawn;
}
