// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/LogicView.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>

#include "ui/pins/LogicCapture.h"
#include "ui/pins/LogicRecorder.h"
#include "ui/pins/SerialDecoder.h"

namespace {

// 1, 2 or 5 times a power of ten, at least `v`.
double NiceStep(double v) {
    double p = std::pow(10.0, std::floor(std::log10(std::max(v, 1.0))));
    for (double m : {1.0, 2.0, 5.0, 10.0})
        if (m * p >= v) return m * p;
    return 10 * p;
}

QString Micros(double cycles) {
    const double us = cycles * CLogicCapture::kMicrosecondsPerCycle;
    return QString::number(us, 'f', us < 10 ? 1 : 0) + QStringLiteral(" \u00B5s");
}

// A time since the capture began in the unit that suits it: "+250 µs",
// "+12.5 ms", "+3.2 s".
QString Since(double cycles) {
    const double us = cycles * CLogicCapture::kMicrosecondsPerCycle;
    const double a = std::fabs(us);
    const auto number = [](double v) {
        const double r = std::round(v * 10) / 10;
        return QString::number(r, 'f', r == std::floor(r) ? 0 : 1);
    };
    if (a < 1000) return QStringLiteral("+") + number(us) + QStringLiteral(" \u00B5s");
    if (a < 1e6) return QStringLiteral("+") + number(us / 1e3) + QStringLiteral(" ms");
    return QStringLiteral("+") + number(us / 1e6) + QStringLiteral(" s");
}

}  // namespace

CLogicView::CLogicView(const CLogicCapture& capture_, QWidget* parent)
    : QWidget(parent), capture(capture_) {
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(320, kAxisHeight + kRowHeight);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::black);
    setPalette(p);
}

QSize CLogicView::sizeHint() const {
    int h = kAxisHeight + 4;
    for (int signal : rows)
        h += RowHeight(signal);
    if (rows.size() < 4) h += kRowHeight * int(4 - rows.size());
    return QSize(640, h);
}

void CLogicView::SetSerialDecoder(int signal, const CSerialDecoder* decoder) {
    std::erase_if(decoders, [signal](const SDecoded& d) { return d.signal == signal; });
    if (decoder) decoders.push_back({signal, decoder});
    updateGeometry();
    update();
}

const CSerialDecoder* CLogicView::DecoderOf(int signal) const {
    for (const SDecoded& d : decoders)
        if (d.signal == signal) return d.decoder;
    return nullptr;
}

int CLogicView::RowHeight(int signal) const {
    return kRowHeight + (DecoderOf(signal) ? kLaneHeight : 0);
}

void CLogicView::SetRows(const std::vector<int>& shown) {
    rows = shown;
    updateGeometry();
    update();
}

void CLogicView::CaptureChanged() {
    if (following) ShowEnd();
    update();
}

uint64_t CLogicView::CycleAt(int x) const {
    const double c = viewStart + double(x - kLabelWidth) * cyclesPerPixel;
    return c <= 0 ? 0 : uint64_t(std::llround(c));
}

void CLogicView::Clamp() {
    cyclesPerPixel = std::clamp(cyclesPerPixel, 1.0 / 64, 1e9);
    const double start = double(capture.StartCycle());
    const double end = double(capture.EndCycle());
    const double span = double(TraceWidth()) * cyclesPerPixel;
    // The view may run past the end only when the capture is shorter than it.
    viewStart = std::min(viewStart, std::max(start, end - span));
    viewStart = std::max(viewStart, start);
}

void CLogicView::Zoom(double factor, int x) {
    const double at = viewStart + double(x - kLabelWidth) * cyclesPerPixel;
    cyclesPerPixel *= factor;
    viewStart = at - double(x - kLabelWidth) * cyclesPerPixel;
    following = false;
    Clamp();
    update();
}

void CLogicView::SetCyclesPerPixel(double cycles) {
    cyclesPerPixel = cycles;
    Clamp();
    if (following) ShowEnd();
    update();
}

void CLogicView::Pan(double pixels) {
    viewStart += pixels * cyclesPerPixel;
    following = false;
    Clamp();
    update();
}

void CLogicView::ShowStart() {
    viewStart = double(capture.StartCycle());
    following = false;
    Clamp();
    update();
}

void CLogicView::ShowEnd() {
    viewStart = double(capture.EndCycle()) - double(TraceWidth()) * cyclesPerPixel;
    following = true;
    Clamp();
    update();
}

void CLogicView::SetCursors(std::optional<uint64_t> a, std::optional<uint64_t> b) {
    cursorA = a;
    cursorB = b;
    update();
    emit cursorsChanged();
}

QString CLogicView::CursorText() const {
    QStringList parts;
    if (cursorA) parts << QStringLiteral("A %1 (%2)").arg(*cursorA).arg(Micros(double(*cursorA)));
    if (cursorB) parts << QStringLiteral("B %1 (%2)").arg(*cursorB).arg(Micros(double(*cursorB)));
    if (cursorA && cursorB) {
        const double d = double(*cursorB) - double(*cursorA);
        parts
            << QStringLiteral("B\u2212A %1 cycles (%2)").arg(QString::number(d, 'f', 0), Micros(d));
    }
    return parts.join(QStringLiteral("   "));
}

void CLogicView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (following)
        ShowEnd();
    else
        Clamp();
}

void CLogicView::wheelEvent(QWheelEvent* event) {
    const int steps = event->angleDelta().y() / 120;
    if (steps == 0) return;
    if (event->modifiers() & Qt::ShiftModifier)
        Pan(-steps * TraceWidth() / 10.0);
    else
        Zoom(std::pow(0.8, steps), int(event->position().x()));
    event->accept();
}

void CLogicView::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Plus:
        case Qt::Key_Equal:
            Zoom(0.5, kLabelWidth + TraceWidth() / 2);
            break;
        case Qt::Key_Minus:
            Zoom(2.0, kLabelWidth + TraceWidth() / 2);
            break;
        case Qt::Key_Left:
            Pan(-TraceWidth() / 10.0);
            break;
        case Qt::Key_Right:
            Pan(TraceWidth() / 10.0);
            break;
        case Qt::Key_Home:
            ShowStart();
            break;
        case Qt::Key_End:
            ShowEnd();
            break;
        default:
            QWidget::keyPressEvent(event);
            return;
    }
    event->accept();
}

void CLogicView::mousePressEvent(QMouseEvent* event) {
    setFocus();
    const int x = int(event->position().x());
    if (x < kLabelWidth) return;
    if (event->button() == Qt::LeftButton)
        SetCursors(CycleAt(x), cursorB);
    else if (event->button() == Qt::RightButton)
        SetCursors(cursorA, CycleAt(x));
}

void CLogicView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int w = TraceWidth();
    const QColor grid(60, 60, 60), text(200, 200, 200), trace(0, 230, 0);
    p.setFont(font());
    const QFontMetrics fm(font());

    // The time axis, from the start of the capture: ticks far enough apart
    // for the widest label of the view, none drawn over the one before.
    const double origin = double(capture.StartCycle());
    const double end = viewStart + w * cyclesPerPixel;
    const int widest =
        fm.horizontalAdvance(Since(std::max(end - origin, 1.0)) + QStringLiteral(".0"));
    const double step = NiceStep((std::max(widest, 60) + 24) * cyclesPerPixel);
    const double first = origin + std::ceil((viewStart - origin) / step) * step;
    int free = 0;  // where the next label may begin
    for (double c = first; c <= end; c += step) {
        const int x = kLabelWidth + int(std::lround((c - viewStart) / cyclesPerPixel));
        p.setPen(grid);
        p.drawLine(x, kAxisHeight - 4, x, height());
        const QString label = Since(c - origin);
        const int labelWidth = fm.horizontalAdvance(label);
        // A label that would run off the right edge or into another is left out.
        if (x + 3 < free || x + 3 + labelWidth > width()) continue;
        p.setPen(text);
        p.drawText(x + 3, kAxisHeight - 7, label);
        free = x + 3 + labelWidth + 8;
    }

    // One row per signal.
    int nextTop = kAxisHeight;
    for (size_t r = 0; r < rows.size(); ++r) {
        const int signal = rows[r];
        const int top = nextTop;
        nextTop += RowHeight(signal);
        const int high = top + 4, low = top + kRowHeight - 5;
        p.setPen(text);
        p.drawText(4, top + kRowHeight / 2 + fm.ascent() / 2 - 1,
                   QString::fromStdString(CLogicRecorder::SignalName(signal)));
        if (!(capture.Signals() >> signal & 1)) continue;
        if (const CSerialDecoder* d = DecoderOf(signal)) PaintFrames(p, *d, top + kRowHeight, w);
        p.setPen(trace);
        const auto& changes = capture.Changes(signal);
        const double end = std::min(viewStart + w * cyclesPerPixel, double(capture.EndCycle()));
        if (end <= double(capture.StartCycle())) continue;
        const uint64_t from = uint64_t(std::max(viewStart, double(capture.StartCycle())));
        auto it = std::upper_bound(changes.begin(), changes.end(), from);
        uint8_t level = capture.LevelAt(signal, from);
        auto X = [&](double c) {
            return kLabelWidth + int(std::lround((c - viewStart) / cyclesPerPixel));
        };
        int x = X(double(from));
        for (; it != changes.end() && double(*it) <= end; ++it) {
            const int nx = X(double(*it));
            if (nx > x) p.drawLine(x, level ? high : low, nx, level ? high : low);
            p.drawLine(nx, high, nx, low);
            level ^= 1;
            x = nx;
        }
        const int endX = X(end);
        if (endX > x) p.drawLine(x, level ? high : low, endX, level ? high : low);
    }

    // The cursors.
    auto cursor = [&](const std::optional<uint64_t>& c, QColor color, const char* name) {
        if (!c) return;
        const int x = kLabelWidth + int(std::lround((double(*c) - viewStart) / cyclesPerPixel));
        if (x < kLabelWidth || x > kLabelWidth + w) return;
        p.setPen(color);
        p.drawLine(x, kAxisHeight, x, height());
        p.drawText(x + 3, kAxisHeight + fm.ascent(), QString::fromLatin1(name));
    };
    cursor(cursorA, QColor(255, 80, 80), "A");
    cursor(cursorB, QColor(90, 160, 255), "B");
}

// The frames of a serial line in the lane under its trace: a box over each
// frame's time with its byte, as much of the label as fits.
void CLogicView::PaintFrames(QPainter& p, const CSerialDecoder& decoder, int top, int w) {
    const auto& frames = decoder.Frames();
    const double viewEnd = viewStart + w * cyclesPerPixel;
    auto it = std::lower_bound(frames.begin(), frames.end(), viewStart,
                               [](const SSerialFrame& f, double c) { return double(f.end) < c; });
    const QFontMetrics fm(font());
    const int y0 = top + 1, y1 = top + kLaneHeight - 3, ym = (y0 + y1) / 2;
    p.save();
    p.setClipRect(kLabelWidth, top, w, kLaneHeight);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (; it != frames.end() && double(it->start) <= viewEnd; ++it) {
        const double x0 = kLabelWidth + (double(it->start) - viewStart) / cyclesPerPixel;
        const double x1 = kLabelWidth + (double(it->end) - viewStart) / cyclesPerPixel;
        const double bevel = std::min(4.0, (x1 - x0) / 4);
        const QColor edge = it->framingError ? QColor(255, 90, 90) : QColor(110, 170, 255);
        const QPointF shape[] = {{x0, double(ym)},         {x0 + bevel, double(y0)},
                                 {x1 - bevel, double(y0)}, {x1, double(ym)},
                                 {x1 - bevel, double(y1)}, {x0 + bevel, double(y1)}};
        p.setPen(edge);
        p.setBrush(it->framingError ? QColor(90, 20, 20) : QColor(20, 40, 80));
        p.drawPolygon(shape, 6);
        const int room = int(x1 - x0 - 2 * bevel) - 2;
        QString label = QString::fromStdString(decoder.Label(*it));
        if (fm.horizontalAdvance(label) > room)
            label = QString::fromStdString(decoder.Label(*it, true));
        if (fm.horizontalAdvance(label) > room) continue;
        p.setPen(QColor(230, 230, 230));
        p.drawText(QRectF(x0, y0, x1 - x0, y1 - y0 + 1), Qt::AlignCenter, label);
    }
    p.restore();
}
