// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/board/BoardView.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "core/MachineGate.h"
#include "devices/BoardDevices.h"
#include "devices/Digits.h"
#include "devices/Keypad.h"
#include "devices/Lcd.h"
#include "devices/Led.h"
#include "devices/Switches.h"

namespace {

constexpr int kMargin = 12;
constexpr int kCaption = 18;  // the name above each device
constexpr int kGap = 16;
constexpr int kRowWidth = 760;

QColor LedColour(const std::string& name, bool lit) {
    QColor c = name == "green"    ? QColor(40, 220, 60)
               : name == "yellow" ? QColor(250, 220, 40)
               : name == "blue"   ? QColor(60, 120, 255)
               : name == "white"  ? QColor(245, 245, 245)
               : name == "orange" ? QColor(255, 140, 20)
                                  : QColor(240, 30, 30);
    return lit ? c : c.darker(400);
}

// The LCD's dot pitch for its width: a 40-column panel gets finer dots.
int DotPitch(int columns) {
    return columns > 20 ? 3 : 4;
}

}  // namespace

CBoardView::CBoardView(CMachineGate& gate_, CBoardDevices& devices_, QWidget* parent)
    : QWidget(parent), gate(gate_), devices(devices_) {
    setMouseTracking(false);
}

const SDeviceField::Value* CBoardView::Field(const SItem& item, const char* key) {
    for (const SDeviceField& f : item.view)
        if (f.key == key) return &f.value;
    return nullptr;
}

void CBoardView::Rebuild() {
    items.clear();
    {
        CMachineGate::Access access(gate);
        for (const auto& d : devices.Devices()) {
            if (d->Kind() == "chardisplay") continue;
            SItem it;
            it.name = d->Name();
            it.kind = d->Kind();
            if (auto* lcd = dynamic_cast<CLcd*>(d.get())) {
                it.rows = lcd->Controller().Rows();
                it.columns = lcd->Controller().Columns();
            } else if (auto* keys = dynamic_cast<CKeypad*>(d.get())) {
                it.rows = int(keys->Rows());
                it.columns = int(keys->Columns());
                for (size_t r = 0; r < keys->Rows(); ++r)
                    for (size_t c = 0; c < keys->Columns(); ++c)
                        it.labels.push_back(keys->Label(r, c));
            } else if (auto* digits = dynamic_cast<CDigits*>(d.get())) {
                it.count = int(digits->Count());
            } else if (auto* bank = dynamic_cast<CSwitchBank*>(d.get())) {
                it.count = int(bank->Count());
            } else if (auto* led = dynamic_cast<CLed*>(d.get())) {
                it.colour = led->Colour();
            }
            items.push_back(std::move(it));
        }
    }
    // Left to right, in rows.
    int x = kMargin, y = kMargin, rowHeight = 0, width = 0;
    for (SItem& it : items) {
        QSize s;
        if (it.kind == "lcd") {
            const int pitch = DotPitch(it.columns);
            s = QSize(it.columns * (6 * pitch) + 2 * 14, it.rows * (9 * pitch) + 2 * 12);
        } else if (it.kind == "digits") {
            s = QSize(it.count * 44 + 16, 80);
        } else if (it.kind == "led") {
            s = QSize(32, 32);
        } else if (it.kind == "button") {
            s = QSize(48, 48);
        } else if (it.kind == "switch") {
            s = QSize(40, 64);
        } else if (it.kind == "dip") {
            s = QSize(it.count * 24 + 12, 56);
        } else if (it.kind == "keypad") {
            s = QSize(it.columns * 46 + 10, it.rows * 46 + 10);
        } else if (it.kind == "pot") {
            s = QSize(220, 44);
        } else {
            s = QSize(230, 70);
        }
        if (x > kMargin && x + s.width() > kRowWidth) {
            x = kMargin;
            y += rowHeight + kCaption + kGap;
            rowHeight = 0;
        }
        it.body = QRect(QPoint(x, y + kCaption), s);
        x += std::max(s.width(), 60) + kGap;
        rowHeight = std::max(rowHeight, s.height());
        width = std::max(width, x);
    }
    boardSize = items.empty() ? QSize(320, 60)
                              : QSize(width + kMargin - kGap, y + rowHeight + kCaption + kMargin);
    setFixedSize(boardSize);
    Refresh();
}

void CBoardView::Refresh() {
    bool changed = false;
    {
        CMachineGate::Access access(gate);
        // The cursor blinks about every 0.4 s of the program's time.
        const bool blink = access.Cpu().eClockTotal.Now() / 800000u % 2 == 0;
        changed = blink != blinkOn;
        blinkOn = blink;
        for (SItem& it : items) {
            const CDevice* d = devices.Find(it.name);
            if (!d) continue;
            DeviceView v = d->View();
            // Views hold plain values; compare them field by field.
            bool same = v.size() == it.view.size();
            for (size_t i = 0; same && i < v.size(); ++i)
                same = v[i].key == it.view[i].key && v[i].value == it.view[i].value;
            if (!same) {
                it.view = std::move(v);
                changed = true;
            }
        }
    }
    if (changed) update();
}

QRect CBoardView::BodyOf(const std::string& name) const {
    for (const SItem& it : items)
        if (it.name == name) return it.body;
    return {};
}

QPoint CBoardView::KeyCentre(const std::string& name, const std::string& label) const {
    for (const SItem& it : items) {
        if (it.name != name) continue;
        if (it.kind == "keypad") {
            for (size_t k = 0; k < it.labels.size(); ++k)
                if (it.labels[k] == label)
                    return it.body.topLeft() + QPoint(5 + int(k % size_t(it.columns)) * 46 + 23,
                                                      5 + int(k / size_t(it.columns)) * 46 + 23);
        } else if (it.kind == "dip") {
            return it.body.topLeft() + QPoint(6 + std::stoi(label) * 24 + 12, 28);
        }
        return it.body.center();
    }
    return {};
}

// The key (keypad) or switch (DIP bank) under p, or -1.
int CBoardView::KeyAt(const SItem& it, QPoint p) const {
    const QPoint in = p - it.body.topLeft();
    if (it.kind == "keypad") {
        const int c = (in.x() - 5) / 46, r = (in.y() - 5) / 46;
        if (in.x() < 5 || in.y() < 5 || c >= it.columns || r >= it.rows) return -1;
        return r * it.columns + c;
    }
    if (it.kind == "dip") {
        const int i = (in.x() - 6) / 24;
        return in.x() < 6 || i >= it.count ? -1 : i;
    }
    return -1;
}

void CBoardView::Send(const SItem& it, const std::string& value) {
    {
        CMachineGate::Access access(gate);
        std::string error;
        if (CDevice* d = devices.Find(it.name)) d->SetInput(value, error);
    }
    Refresh();
}

void CBoardView::mousePressEvent(QMouseEvent* e) {
    if (e->button() != Qt::LeftButton) return;
    const QPoint p = e->position().toPoint();
    for (size_t i = 0; i < items.size(); ++i) {
        const SItem& it = items[i];
        if (!it.body.contains(p)) continue;
        if (it.kind == "keypad") {
            const int k = KeyAt(it, p);
            if (k < 0) return;
            heldItem = int(i);
            Send(it, it.labels[size_t(k)]);
        } else if (it.kind == "button") {
            heldItem = int(i);
            Send(it, "1");
        } else if (it.kind == "switch") {
            const auto* on = Field(it, "on");
            Send(it, on && std::get<bool>(*on) ? "0" : "1");
        } else if (it.kind == "dip") {
            const int k = KeyAt(it, p);
            const auto* v = Field(it, "value");
            if (k < 0 || !v) return;
            Send(it, std::to_string(std::get<int64_t>(*v) ^ (int64_t(1) << k)));
        } else if (it.kind == "pot") {
            heldItem = int(i);
            mouseMoveEvent(e);
        }
        return;
    }
}

void CBoardView::mouseMoveEvent(QMouseEvent* e) {
    if (heldItem < 0 || items[size_t(heldItem)].kind != "pot") return;
    const SItem& it = items[size_t(heldItem)];
    const QRect track = it.body.adjusted(10, 0, -10, 0);
    const double f = std::clamp(double(e->position().x() - track.left()) / track.width(), 0.0, 1.0);
    Send(it, QString::number(std::round(f * 500) / 100, 'f', 2).toStdString());
}

void CBoardView::mouseReleaseEvent(QMouseEvent*) {
    if (heldItem < 0) return;
    const SItem& it = items[size_t(heldItem)];
    heldItem = -1;
    if (it.kind == "keypad") Send(it, "none");
    if (it.kind == "button") Send(it, "0");
}

void CBoardView::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(24, 92, 52));  // the board's solder mask
    p.setRenderHint(QPainter::Antialiasing);
    if (items.empty()) {
        p.setPen(QColor(220, 230, 220));
        p.drawText(rect(), Qt::AlignCenter, QStringLiteral("No devices on this board"));
        return;
    }
    QFont caption = font();
    caption.setPixelSize(12);
    for (const SItem& it : items) {
        p.setFont(caption);
        p.setPen(QColor(235, 240, 235));
        p.drawText(QRect(it.body.left(), it.body.top() - kCaption, std::max(it.body.width(), 120),
                         kCaption - 3),
                   Qt::AlignLeft | Qt::AlignBottom, QString::fromStdString(it.name));
        if (it.kind == "lcd")
            DrawLcd(p, it);
        else if (it.kind == "digits")
            DrawDigits(p, it);
        else if (it.kind == "led")
            DrawLed(p, it);
        else if (it.kind == "button" || it.kind == "switch")
            DrawContact(p, it);
        else if (it.kind == "dip")
            DrawDip(p, it);
        else if (it.kind == "keypad")
            DrawKeypad(p, it);
        else if (it.kind == "pot")
            DrawPot(p, it);
        else
            DrawMeter(p, it);
    }
}

void CBoardView::DrawLcd(QPainter& p, const SItem& it) const {
    const auto* lines = Field(it, "lines");
    const auto* cursor = Field(it, "cursor");
    const auto* cursorOn = Field(it, "cursor_on");
    const auto* blink = Field(it, "blink");
    const auto* cgram = Field(it, "cgram");
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(30, 30, 30));
    p.drawRoundedRect(it.body, 6, 6);
    const QRect glass = it.body.adjusted(8, 6, -8, -6);
    p.setBrush(QColor(150, 196, 60));  // the lit backlight
    p.drawRect(glass);
    const int pitch = DotPitch(it.columns);
    const int dot = pitch - 1;
    const QColor on(24, 40, 16), off(138, 182, 56);
    const QPoint origin = glass.topLeft() + QPoint(6, 6);
    std::vector<std::string> rows =
        lines ? std::get<std::vector<std::string>>(*lines) : std::vector<std::string>{};
    int cursorRow = -1, cursorColumn = -1;
    if (cursor) {
        const auto& rc = std::get<std::vector<int64_t>>(*cursor);
        if (rc.size() == 2) {
            cursorRow = int(rc[0]);
            cursorColumn = int(rc[1]);
        }
    }
    QFont glyphFont(QStringLiteral("Liberation Mono"));
    glyphFont.setBold(true);
    glyphFont.setPixelSize(7 * pitch);
    p.setFont(glyphFont);
    for (int r = 0; r < it.rows; ++r) {
        for (int c = 0; c < it.columns; ++c) {
            const QPoint cell = origin + QPoint(c * 6 * pitch, r * 9 * pitch);
            const uint8_t code = size_t(r) < rows.size() && size_t(c) < rows[size_t(r)].size()
                                     ? uint8_t(rows[size_t(r)][size_t(c)])
                                     : uint8_t(' ');
            const bool here = r == cursorRow && c == cursorColumn;
            const bool block = here && blink && std::get<bool>(*blink) && blinkOn;
            // Every dot of the 5x8 cell, faint when unlit.
            uint8_t user[8] = {};
            const bool isUser = code < 16 && cgram;
            if (isUser) {
                const std::string& hex = std::get<std::vector<std::string>>(*cgram)[code & 7];
                for (int y = 0; y < 8; ++y)
                    user[y] = uint8_t(std::stoi(hex.substr(size_t(y) * 2, 2), nullptr, 16));
            }
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 5; ++x) {
                    const bool lit = block || (isUser && (user[y] >> (4 - x) & 1)) ||
                                     (y == 7 && here && cursorOn && std::get<bool>(*cursorOn));
                    p.fillRect(cell.x() + x * pitch, cell.y() + y * pitch, dot, dot,
                               lit ? on : off);
                }
            if (!isUser && !block && code > ' ') {
                p.setPen(on);
                p.drawText(QRect(cell.x() - pitch, cell.y() - pitch, 7 * pitch, 9 * pitch),
                           Qt::AlignCenter, QString(QChar(code)));
                p.setPen(Qt::NoPen);
            }
        }
    }
}

void CBoardView::DrawDigits(QPainter& p, const SItem& it) const {
    const auto* segs = Field(it, "segments");
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(12, 12, 12));
    p.drawRoundedRect(it.body, 4, 4);
    const QColor lit(255, 40, 30), dark(60, 18, 16);
    for (int d = 0; d < it.count; ++d) {
        uint8_t s = 0;
        if (segs) {
            const auto& list = std::get<std::vector<std::string>>(*segs);
            if (size_t(d) < list.size()) s = uint8_t(std::stoi(list[size_t(d)], nullptr, 16));
        }
        const double x0 = it.body.left() + 14 + d * 44, y0 = it.body.top() + 10;
        const double w = 22, h = 28, t = 5;  // a segment's length and thickness
        // a, b, c, d, e, f, g: where each bar starts, and whether it lies flat.
        struct Bar {
            double x, y;
            bool horizontal;
        };
        const Bar bars[7] = {{x0, y0, true},         {x0 + w, y0, false}, {x0 + w, y0 + h, false},
                             {x0, y0 + 2 * h, true}, {x0, y0 + h, false}, {x0, y0, false},
                             {x0, y0 + h, true}};
        for (int k = 0; k < 7; ++k) {
            const Bar& b = bars[k];
            const double len = b.horizontal ? w : h;
            // A long hexagon along the bar, its points at the bar's ends.
            QPainterPath path;
            const QPointF along = b.horizontal ? QPointF(1, 0) : QPointF(0, 1);
            const QPointF across = b.horizontal ? QPointF(0, 1) : QPointF(1, 0);
            const QPointF o(b.x, b.y);
            path.moveTo(o + along * 1.5);
            path.lineTo(o + along * (t / 2 + 1.5) - across * (t / 2));
            path.lineTo(o + along * (len - t / 2 - 1.5) - across * (t / 2));
            path.lineTo(o + along * (len - 1.5));
            path.lineTo(o + along * (len - t / 2 - 1.5) + across * (t / 2));
            path.lineTo(o + along * (t / 2 + 1.5) + across * (t / 2));
            path.closeSubpath();
            p.setBrush(s >> k & 1 ? lit : dark);
            p.drawPath(path);
        }
        p.setBrush(s & 0x80 ? lit : dark);
        p.drawEllipse(QPointF(x0 + w + 6, y0 + 2 * h), 3, 3);
    }
}

void CBoardView::DrawLed(QPainter& p, const SItem& it) const {
    const auto* on = Field(it, "on");
    const bool lit = on && std::get<bool>(*on);
    const QPointF c = it.body.center() + QPointF(0.5, 0.5);
    if (lit) {
        QRadialGradient glow(c, 16);
        QColor g = LedColour(it.colour, true);
        g.setAlpha(150);
        glow.setColorAt(0, g);
        glow.setColorAt(1, Qt::transparent);
        p.setPen(Qt::NoPen);
        p.setBrush(glow);
        p.drawEllipse(c, 16, 16);
    }
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.setBrush(LedColour(it.colour, lit));
    p.drawEllipse(c, 10, 10);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, lit ? 170 : 60));
    p.drawEllipse(c + QPointF(-3.5, -3.5), 3, 2.5);
}

void CBoardView::DrawContact(QPainter& p, const SItem& it) const {
    if (it.kind == "button") {
        const auto* pressed = Field(it, "pressed");
        const bool down = pressed && std::get<bool>(*pressed);
        p.setPen(QPen(QColor(20, 20, 20), 1.5));
        p.setBrush(QColor(60, 60, 60));
        p.drawRoundedRect(it.body.adjusted(2, 2, -2, -2), 4, 4);
        p.setBrush(down ? QColor(120, 20, 20) : QColor(200, 40, 40));
        p.drawEllipse(QPointF(it.body.center()) + QPointF(0.5, down ? 1.5 : 0.5), 14, 14);
        return;
    }
    const auto* onField = Field(it, "on");
    const bool on = onField && std::get<bool>(*onField);
    const QRect slot = it.body.adjusted(10, 4, -10, -4);
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.setBrush(QColor(40, 40, 40));
    p.drawRoundedRect(slot, 5, 5);
    const QRect knob(slot.left() + 2, on ? slot.top() + 2 : slot.center().y() + 1, slot.width() - 4,
                     slot.height() / 2 - 3);
    p.setBrush(QColor(225, 225, 225));
    p.drawRoundedRect(knob, 3, 3);
    p.setPen(QColor(235, 240, 235));
    QFont f = font();
    f.setPixelSize(10);
    p.setFont(f);
    p.drawText(QRect(it.body.right() - 8, it.body.top(), 30, 12), Qt::AlignLeft,
               QStringLiteral("ON"));
}

void CBoardView::DrawDip(QPainter& p, const SItem& it) const {
    const auto* value = Field(it, "value");
    const int64_t bits = value ? std::get<int64_t>(*value) : 0;
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.setBrush(QColor(200, 30, 40));
    p.drawRoundedRect(it.body, 3, 3);
    QFont f = font();
    f.setPixelSize(9);
    p.setFont(f);
    for (int i = 0; i < it.count; ++i) {
        const QRect slot(it.body.left() + 6 + i * 24 + 4, it.body.top() + 8, 16, 32);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(250, 250, 250));
        p.drawRect(slot);
        const bool on = bits >> i & 1;
        p.setBrush(QColor(60, 60, 60));
        p.drawRect(QRect(slot.left() + 2, on ? slot.top() + 2 : slot.center().y() + 1, 12, 13));
        p.setPen(QColor(250, 250, 250));
        p.drawText(QRect(slot.left(), slot.bottom() + 2, 16, 12), Qt::AlignCenter,
                   QString::number(i + 1));
    }
}

void CBoardView::DrawKeypad(QPainter& p, const SItem& it) const {
    const auto* pressedField = Field(it, "pressed");
    const std::string pressed = pressedField ? std::get<std::string>(*pressedField) : "";
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(32, 32, 36));
    p.drawRoundedRect(it.body, 6, 6);
    QFont f = font();
    f.setPixelSize(18);
    f.setBold(true);
    p.setFont(f);
    for (size_t k = 0; k < it.labels.size(); ++k) {
        const int r = int(k) / it.columns, c = int(k) % it.columns;
        const QRect key(it.body.left() + 5 + c * 46 + 3, it.body.top() + 5 + r * 46 + 3, 40, 40);
        // "6" or "1+6": split on '+' joins.
        bool down = false;
        size_t at = 0;
        while (at <= pressed.size() && !pressed.empty()) {
            size_t plus = pressed.find('+', at + 1);
            if (plus == std::string::npos) plus = pressed.size();
            if (pressed.substr(at, plus - at) == it.labels[k]) down = true;
            at = plus + 1;
        }
        const bool letter = it.labels[k][0] >= 'A' && it.labels[k][0] <= 'D';
        QColor cap = letter ? QColor(200, 60, 50) : QColor(225, 225, 220);
        p.setPen(QPen(QColor(10, 10, 10), 1));
        p.setBrush(down ? cap.darker(160) : cap);
        p.drawRoundedRect(key.adjusted(0, down ? 2 : 0, 0, 0), 5, 5);
        p.setPen(letter ? Qt::white : QColor(30, 30, 30));
        p.drawText(key.adjusted(0, down ? 2 : 0, 0, 0), Qt::AlignCenter,
                   QString::fromStdString(it.labels[k]));
    }
}

void CBoardView::DrawPot(QPainter& p, const SItem& it) const {
    const auto* volts = Field(it, "volts");
    const double v = volts ? std::get<double>(*volts) : 0;
    const QRect track = it.body.adjusted(10, 0, -10, 0);
    const int y = it.body.top() + 14;
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(20, 20, 20));
    p.drawRoundedRect(QRect(track.left(), y - 3, track.width(), 6), 3, 3);
    p.setBrush(QColor(90, 170, 255));
    p.drawRoundedRect(QRect(track.left(), y - 3, int(track.width() * v / 5), 6), 3, 3);
    const QPointF knob(track.left() + track.width() * v / 5, y);
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.setBrush(QColor(235, 235, 235));
    p.drawEllipse(knob, 9, 9);
    p.setPen(QColor(235, 240, 235));
    QFont f = font();
    f.setPixelSize(12);
    p.setFont(f);
    p.drawText(QRect(it.body.left(), y + 10, it.body.width(), 18), Qt::AlignCenter,
               QStringLiteral("%1 V").arg(v, 0, 'f', 2));
}

void CBoardView::DrawMeter(QPainter& p, const SItem& it) const {
    auto number = [&](const char* key) {
        const auto* v = Field(it, key);
        return v && std::holds_alternative<double>(*v) ? std::get<double>(*v) : 0.0;
    };
    p.setPen(QPen(QColor(20, 20, 20), 1.5));
    p.setBrush(QColor(18, 26, 30));
    p.drawRoundedRect(it.body, 5, 5);
    QFont f(QStringLiteral("Liberation Mono"));
    f.setPixelSize(13);
    p.setFont(f);
    p.setPen(QColor(120, 240, 200));
    const QString text = QStringLiteral("%1 Hz   duty %2 %\n%3 us   %4 deg")
                             .arg(number("frequency_hz"), 0, 'f', 1)
                             .arg(number("duty") * 100, 0, 'f', 1)
                             .arg(number("pulse_us"), 0, 'f', 0)
                             .arg(number("angle"), 0, 'f', 0);
    p.drawText(it.body.adjusted(10, 8, -8, -8), Qt::AlignLeft | Qt::AlignVCenter, text);
}
