// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFrame>
#include <cstdint>

#include "core/Hc11Cpu.h"
#include "core/MachineGate.h"
#include "ui/ModelessWindow.h"
#include "ui/pins/ScopeMeter.h"
#include "ui/pins/ScopeSweep.h"
#include "ui/pins/ScopeTrace.h"
#include "ui/pins/StepRing.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class CRepaintRequest;

// The drawing area of the pin scope: shows the trace image in a frame.
class CScopeView : public QFrame {
    Q_OBJECT
public:
    CScopeView(const CScopeTrace& trace, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    const CScopeTrace& trace;
};

// "Pin Scope (beta version)": follows one pin of port A, B, C or D as a
// green trace over E-clock cycles and measures period, frequency and duty
// cycle.
//
// PinChanged runs on the thread that sets the pin. It takes the sample there,
// with the cycle count of that moment: it updates the measurements, moves the
// sweep along and, when the sample draws something, queues that drawing step;
// the window's thread paints the queued steps a frame at a time.
class CPinScopeDialog : public CModelessWindow, public CPinObserver {
    Q_OBJECT
public:
    static constexpr int kAreaWidth = 300;
    static constexpr int kAreaHeight = 80;

    explicit CPinScopeDialog(CMachineGate& gate, QWidget* parent = nullptr);
    ~CPinScopeDialog() override;

    void PinChanged(uint8_t level) override;

    // The "Attach" / "Unattach" button: detaches, or asks for a pin and
    // attaches to it.
    void AttachClicked();
    // Attaches to pin `pin` of port A-D (index 0-3), as "OK" in
    // "Choose The Pin" does.
    void Attach(int portIndex, int pin);
    void Detach();
    bool IsAttached() const { return attached; }
    // Draws the samples taken so far and shows the figures (otherwise done
    // once a frame).
    void Refresh();

    const CScopeTrace& Trace() const { return trace; }
    const CScopeSweep& Sweep() const { return sweep; }
    QPushButton* CloseButton() const { return closeButton; }
    QPushButton* AttachButton() const { return attachButton; }
    QSlider* WindowSlider() const { return slider; }
    QString PinLabelText() const;
    QString PeriodText() const;
    QString FreqText() const;
    QString DutyText() const;
    QString WindowSizeText() const;
    // Drawing steps lost because the window fell a whole ring behind.
    uint64_t DroppedSteps() const { return ring.Dropped(); }

protected:
    void OnShow() override;
    // Closing the window also lets go of the pin.
    void OnClosed() override;

private:
    // A sample that may move the trace into another pixel column.
    void SampleAndDraw(uint32_t cycle, uint8_t level);
    // Shows the latest observed state; true when that changed anything.
    bool Redraw();
    bool DrawSteps();

    CMachineGate& gate;
    bool attached = false;
    // Set under the gate while attached; the observer reads the cycle count
    // through it, as the gate is then held.
    const CHc11Cpu* observed = nullptr;
    CPort* attachedPort = nullptr;
    int attachedPin = -1;

    // The observer's side (under the gate), on cache lines apart from what
    // the window's thread writes, so that drawing does not slow the worker.
    CStepRing ring;
    struct alignas(64) {
        std::atomic<int> value{0};
    } sliderPos;  // the slider's position, for the observer
    alignas(64) CScopeMeter meter;
    CScopeSweep sweep{kAreaWidth};
    alignas(64) CScopeTrace trace;

    CScopeView* view = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* attachButton = nullptr;
    QLineEdit* pinLabel = nullptr;
    QSlider* slider = nullptr;
    QLineEdit* periodBox = nullptr;
    QLineEdit* freqBox = nullptr;
    QLineEdit* dutyBox = nullptr;
    QLineEdit* windowSizeBox = nullptr;
    CRepaintRequest* repaint = nullptr;
};
