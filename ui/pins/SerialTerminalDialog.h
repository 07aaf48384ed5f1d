// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <mutex>
#include <string>

#include "core/MachineGate.h"
#include "core/PseudoTerminal.h"
#include "periph/SciHost.h"
#include "ui/ModelessWindow.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSocketNotifier;
class QTimer;
class CRepaintRequest;

// "Serial Terminal": the far end of the serial port. It shows what the
// program transmits (printable ASCII, CR, LF, BS, TAB and BEL as a terminal
// treats them, NUL padding dropped, any other byte as a hex escape such as
// "<1B>") and sends what the user types or pastes, back to back as a terminal
// does; "Send File..." queues a file's bytes paced, so that a program such as
// a monitor's S-record loader loses none. "Pseudo-terminal" opens a
// pseudo-terminal and names it, so that minicom, picocom or screen can talk
// to the program too while the window keeps showing the traffic. The status
// line shows the rate and frame the program has set.
//
// SciTransmitted runs on the worker thread inside a step: it appends to a
// locked buffer and asks for a repaint; the text is drawn on the window's
// thread. Input and the status line reach the machine through the gate. It
// docks at the bottom of the main window.
class CSerialTerminalDialog : public CModelessWindow, public CSciHost {
    Q_OBJECT
public:
    explicit CSerialTerminalDialog(CMachineGate& gate, QWidget* parent = nullptr);
    ~CSerialTerminalDialog() override;

    Qt::DockWidgetArea DefaultDockArea() const override { return Qt::BottomDockWidgetArea; }

    void SciTransmitted(uint8_t byte, uint32_t cycle) override;

    // Sends bytes as typed keys (unpaced) or as a file (paced).
    void SendKeys(const QByteArray& bytes);
    void SendFile(const QString& path);
    // Draws what has arrived and updates the status line now.
    void Refresh();
    void Clear();

    // Opens or closes the pseudo-terminal; the path of an open one is shown.
    void SetPseudoTerminal(bool on);
    const CPseudoTerminal& PseudoTerminal() const { return pty; }
    QPushButton* PseudoTerminalButton() const { return ptyButton; }

    QPlainTextEdit* Screen() const { return screen; }
    QLabel* StatusLine() const { return status; }
    // The status line's text for the SCI's registers.
    static QString StatusText(uint8_t baud, uint8_t sccr1, uint8_t sccr2);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void OnShow() override;
    // An open pseudo-terminal keeps the status line (and its traffic) going.
    void OnHide() override;

private:
    bool Redraw();
    void UpdateStatus();
    void PtyReadable();
    void PtyFlush();

    CMachineGate& gate;
    std::mutex arrivedLock;
    std::string arrived;  // transmitted, not yet drawn
    QString line;         // the last line as shown, for CR and BS
    QPlainTextEdit* screen = nullptr;
    QLabel* status = nullptr;
    QPushButton* closeButton = nullptr;
    QPushButton* ptyButton = nullptr;
    CPseudoTerminal pty;
    QSocketNotifier* ptyNotifier = nullptr;
    std::string ptyPending;  // transmitted, not yet taken by the pseudo-terminal
    QTimer* statusTimer = nullptr;
    CRepaintRequest* repaint = nullptr;
};
