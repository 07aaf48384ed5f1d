// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QWidget>
#include <string>
#include <vector>

#include "devices/Device.h"

class CBoardDevices;
class CMachineGate;

// The board's devices drawn as a user knows them: an LCD with its character
// cells on a lit backlight, seven-segment digits, LEDs, push buttons,
// switches, DIP switches, a keypad's keys, a potentiometer's slider and a
// pulse meter's readings. Clicks and drags are the devices' inputs, sent
// through the gate. The four-character display has a window of its own.
//
// Everything drawn comes from the snapshot Refresh takes under the gate; the
// view holds no emulation state.
class CBoardView : public QWidget {
    Q_OBJECT
public:
    CBoardView(CMachineGate& gate, CBoardDevices& devices, QWidget* parent = nullptr);

    // Lays the devices out again (after they were built anew) and takes a
    // snapshot.
    void Rebuild();
    // A new snapshot of every device's state; repaints when it changed.
    void Refresh();
    int DeviceCount() const { return int(items.size()); }
    // Where device `name` is drawn, for tests: its body, or an empty rect.
    QRect BodyOf(const std::string& name) const;
    // The centre of key `label` of keypad `name`, or of switch `index` of a DIP bank.
    QPoint KeyCentre(const std::string& name, const std::string& label) const;

    QSize sizeHint() const override { return boardSize; }
    QSize minimumSizeHint() const override { return boardSize; }

protected:
    void paintEvent(QPaintEvent*) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    struct SItem {
        std::string name;
        std::string kind;
        QRect body;
        DeviceView view;
        int rows = 0;     // LCD lines, keypad rows
        int columns = 0;  // LCD columns, keypad columns
        int count = 0;    // digits, DIP switches
        std::vector<std::string> labels;
        std::string colour;
    };
    // The field `key` of an item's view, or null.
    static const SDeviceField::Value* Field(const SItem& item, const char* key);
    void Send(const SItem& item, const std::string& value);
    int KeyAt(const SItem& item, QPoint p) const;
    void DrawLcd(QPainter& p, const SItem& item) const;
    void DrawDigits(QPainter& p, const SItem& item) const;
    void DrawLed(QPainter& p, const SItem& item) const;
    void DrawContact(QPainter& p, const SItem& item) const;
    void DrawDip(QPainter& p, const SItem& item) const;
    void DrawKeypad(QPainter& p, const SItem& item) const;
    void DrawPot(QPainter& p, const SItem& item) const;
    void DrawMeter(QPainter& p, const SItem& item) const;

    CMachineGate& gate;
    CBoardDevices& devices;
    std::vector<SItem> items;
    QSize boardSize{320, 80};
    bool blinkOn = true;
    int heldItem = -1;  // the item a mouse button holds (a key, a button, the slider)
};
