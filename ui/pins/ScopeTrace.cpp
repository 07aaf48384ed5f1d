// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/ScopeTrace.h"

#include <QPainter>

namespace {
const QColor kTraceColour(80, 255, 63);
}

CScopeTrace::CScopeTrace(int width_, int height_)
    : image(width_, height_, QImage::Format_RGB32), width(width_), height(height_) {
    image.fill(Qt::black);
}

CScopeTrace::~CScopeTrace() {
    Finish();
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

void CScopeTrace::Draw(const CScopeSweep::Step& s) {
    QPainter& p = Painter();
    if (s.wrap) {
        // The band from just after the old end to the right edge is cleared,
        // the old level runs to the edge, and the trace starts again at the
        // left; the new level's edge is not drawn. The left edge column is
        // cleared too: no later band starts there, so it would keep the
        // pixels of every earlier sweep.
        p.fillRect(QRect(s.x0 + 1, 0, width - s.x0 - 1, height), Qt::black);
        p.drawLine(s.x0, Y(s.lastLevel), width, Y(s.lastLevel));
        p.fillRect(QRect(0, 0, 1, height), Qt::black);
        return;
    }
    // The band up to the column of the new edge, x0 + 1 to x, is cleared
    // first, then the old level runs to x and the edge goes to the new one.
    p.fillRect(QRect(s.x0 + 1, 0, s.x - s.x0, height), Qt::black);
    p.drawLine(s.x0, Y(s.lastLevel), s.x, Y(s.lastLevel));
    p.drawLine(s.x, Y(s.lastLevel), s.x, Y(s.level));
}
