// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <cstdint>
#include <memory>

#include "ui/pins/ScopeSweep.h"

class QPainter;

// The image of the pin scope's drawing area, painted on the window's thread
// from the steps the sweep produced, in order.
class CScopeTrace {
public:
    CScopeTrace(int width, int height);
    ~CScopeTrace();

    void FillBlack();
    void Draw(const CScopeSweep::Step& step);
    // Ends the painting of a batch of steps.
    void Finish();

    const QImage& Image() const { return image; }
    // The row of a level: 15 pixels above the bottom for 0, 50 more for 1.
    int Y(uint8_t level) const { return height - level * 50 - 15; }

private:
    QPainter& Painter();

    QImage image;
    int width;
    int height;
    std::unique_ptr<QPainter> painter;
};
