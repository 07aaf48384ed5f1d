#pragma once

#include <QDialog>
#include <QFrame>
#include <cstdint>

#include "core/Hc11Cpu.h"
#include "core/MachineGate.h"
#include "periph/ui/SampleRing.h"
#include "periph/ui/ScopeMeter.h"
#include "periph/ui/ScopeTrace.h"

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
// with the cycle count of that moment, updates the measurements and queues the
// sample; the window's thread draws the queued samples a frame at a time.
class CPinScopeDialog : public QDialog, public CPinObserver {
    Q_OBJECT
public:
    static constexpr int kAreaWidth = 300;
    static constexpr int kAreaHeight = 80;

    CPinScopeDialog(CHc11Cpu& cpu, CMachineGate& gate, QWidget* parent = nullptr);
    ~CPinScopeDialog() override;

    void Show(bool shown);
    bool IsShown() const { return shown; }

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
    QPushButton* CloseButton() const { return closeButton; }
    QPushButton* AttachButton() const { return attachButton; }
    QSlider* WindowSlider() const { return slider; }
    QString PinLabelText() const;
    QString PeriodText() const;
    QString FreqText() const;
    QString DutyText() const;
    QString WindowSizeText() const;
    uint64_t DroppedSamples() const { return ring.Dropped(); }

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void CloseClicked();
    void Redraw();
    void DrainSamples();

    CHc11Cpu& cpu;
    CMachineGate& gate;
    bool shown = false;
    bool attached = false;
    CPort* attachedPort = nullptr;
    int attachedPin = -1;

    CSampleRing ring;
    CScopeMeter meter;
    CScopeTrace trace;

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
