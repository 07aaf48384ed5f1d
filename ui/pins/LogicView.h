// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <cstdint>
#include <optional>
#include <vector>

class CLogicCapture;
class QPainter;
class CSerialDecoder;

// The logic analyzer's drawing: one row per shown signal on one time axis in
// E cycles and microseconds, two cursors and the time between them. A signal
// with a serial decoder (PD1, PD0) has a lane under its trace with each
// frame's byte, framing errors in red.
//   mouse wheel        zoom about the pointer (with Shift: pan)
//   + and -            zoom about the middle
//   Left and Right     pan by a tenth of the width
//   Home and End       the start; the end, following new changes
//   left/right click   place cursor A / cursor B
class CLogicView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kLabelWidth = 48;
    static constexpr int kAxisHeight = 22;
    static constexpr int kRowHeight = 22;
    static constexpr int kLaneHeight = 18;

    explicit CLogicView(const CLogicCapture& capture, QWidget* parent = nullptr);

    void SetRows(const std::vector<int>& shown);
    // The frames to show under a signal's trace; null for none.
    void SetSerialDecoder(int signal, const CSerialDecoder* decoder);
    const std::vector<int>& Rows() const { return rows; }
    // Called when the capture grew: keeps following its end unless the user
    // moved away from it.
    void CaptureChanged();

    double CyclesPerPixel() const { return cyclesPerPixel; }
    double ViewStart() const { return viewStart; }
    bool Following() const { return following; }
    void Zoom(double factor, int x);  // factor < 1 zooms in
    void SetCyclesPerPixel(double cycles);
    void Pan(double pixels);
    void ShowStart();
    void ShowEnd();
    std::optional<uint64_t> CursorA() const { return cursorA; }
    std::optional<uint64_t> CursorB() const { return cursorB; }
    void SetCursors(std::optional<uint64_t> a, std::optional<uint64_t> b);
    // The cycle at an x position of the widget.
    uint64_t CycleAt(int x) const;
    // "A 1234 (617 us)  B ...  B-A 2000 cycles (1000 us)", or empty.
    QString CursorText() const;
    QSize sizeHint() const override;

signals:
    void cursorsChanged();

protected:
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int TraceWidth() const { return std::max(1, width() - kLabelWidth); }
    const CSerialDecoder* DecoderOf(int signal) const;
    int RowHeight(int signal) const;
    void PaintFrames(QPainter& p, const CSerialDecoder& decoder, int top, int traceWidth);
    void Clamp();

    const CLogicCapture& capture;
    std::vector<int> rows;
    struct SDecoded {
        int signal;
        const CSerialDecoder* decoder;
    };
    std::vector<SDecoded> decoders;
    double viewStart = 0;  // cycle at the left edge of the traces
    double cyclesPerPixel = 10;
    bool following = true;
    std::optional<uint64_t> cursorA, cursorB;
};
