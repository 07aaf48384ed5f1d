// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <array>
#include <cstdint>

#include "core/Hc11Cpu.h"
#include "core/MachineGate.h"
#include "devices/CharDisplay.h"
#include "ui/ModelessWindow.h"

class QLabel;
class QPushButton;
class CRepaintRequest;

// "4 Character Display": four LED characters wired to port B (the code),
// PC1:PC0 (the position, 0 rightmost) and STRB. While shown it observes STRB
// and latches a character each time STRB is driven low.
//
// The latch and the cells are the four-character display device's
// (devices/CharDisplay.h); the window is STRB's observer while shown and
// hands each call to it. PinChanged runs inside the CPU's write of PORTB, on
// the worker thread during a run: the device records the code of the
// addressed cell and the window asks for a repaint; the cells are set on the
// window's thread.
class CCharDisplayDialog : public CModelessWindow, public CPinObserver {
    Q_OBJECT
public:
    explicit CCharDisplayDialog(CMachineGate& gate, QWidget* parent = nullptr);
    ~CCharDisplayDialog() override;

    void PinChanged(uint8_t level) override;

    // Each glyph pixel is drawn as a square of kScale screen pixels.
    static constexpr int kScale = 2;
    // The image of a cell that shows `code`: its glyph, scaled up crisply.
    static QImage CellImage(uint8_t code);

    // The character code latched at position 0-3 (0x20 for a blank).
    uint8_t CellCode(int position) const;
    // The cell control of position 0-3.
    QLabel* Cell(int position) const { return cells[position & 3]; }
    QPushButton* CloseButton() const { return closeButton; }
    void Refresh();

protected:
    void OnShow() override;
    void OnHide() override;

private:
    // Shows the latest observed state; true when that changed anything.
    bool Redraw();

    CMachineGate& gate;
    // The machine whose STRB is observed, set under the gate while attached;
    // the observer reads the ports through it, as the gate is then held.
    CHc11Cpu* observed = nullptr;
    CCharDisplay device;
    std::array<uint8_t, 4> drawn{};
    std::array<QLabel*, 4> cells{};
    QPushButton* closeButton = nullptr;
    CRepaintRequest* repaint = nullptr;
};
