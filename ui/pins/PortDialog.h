// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>
#include <array>
#include <atomic>
#include <cstdint>

#include "core/Hc11Cpu.h"
#include "core/MachineGate.h"
#include "ui/ModelessWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class CRepaintRequest;

// The window of one parallel port: eight lamps (pin 7 on the left), the port
// value and a polarity toggle. It observes its port while shown; a click on a
// lamp sets that pin from outside.
//
// PortChanged runs on whichever thread changed the port. It only records the
// value and asks for a repaint; the lamps and the value box are set on the
// window's thread.
class CPortDialog : public CModelessWindow, public CPortObserver {
    Q_OBJECT
public:
    // The window of port `portIndex` (0 Port A to 4 Port E).
    CPortDialog(int portIndex, const QString& title, CMachineGate& gate, QWidget* parent = nullptr);
    ~CPortDialog() override;

    void PortChanged(uint8_t value) override;

    // What the window shows now.
    bool LampLit(int n) const { return lit[n & 7]; }
    QString ValueText() const;
    QPushButton* PinButton(int n) const { return pinButtons[n & 7]; }
    QPushButton* PolarityButton() const { return polarity; }
    QPushButton* CloseButton() const { return closeButton; }
    QLabel* PinNumbers() const { return pinNumbers; }
    // How many times the lamps and the value box were set.
    int RedrawCount() const;

    // Port C's window also shows the strobe A input: a lamp to click, which
    // drives STRA from outside, and what PORTCL latched at its last edge.
    void AddStrobeA();
    QPushButton* StraButton() const { return straButton; }
    QString LatchText() const;

    // The two lamp images, 24 x 14 pixels.
    static QPixmap LampImage(bool lit);

protected:
    void OnShow() override;
    void OnHide() override;

private:
    void PinClicked(int n);
    void StraClicked();
    // STRA's lamp and the PORTCL box, from the unit (changed only on this
    // thread, by StraClicked).
    void ShowStrobeA();
    void PolarityToggled(bool down);
    // Shows the latest observed state; true when that changed anything.
    bool Redraw();
    void Attach();
    void Detach();

    const int portIndex;
    CMachineGate& gate;
    bool attached = false;
    // Written by the observer; a cache line of its own.
    // The latest port value with bit 8 set, or 0 before the first.
    struct alignas(64) Observed {
        std::atomic<uint16_t> value{0};
    } observed;
    std::array<QPushButton*, 8> pinButtons{};
    std::array<bool, 8> lit{};
    // What the lamps and the value box show (0: nothing yet).
    uint16_t drawnValue = 0;
    bool drawnActiveLow = false;
    QLabel* pinNumbers = nullptr;
    QLineEdit* valueBox = nullptr;
    QPushButton* polarity = nullptr;
    QPushButton* closeButton = nullptr;
    CRepaintRequest* repaint = nullptr;
    bool strobeA = false;  // the STRA row was added
    QPushButton* straButton = nullptr;
    QLineEdit* latchBox = nullptr;
};
