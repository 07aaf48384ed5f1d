// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <functional>

#include "core/MachineGate.h"
#include "ui/pins/LogicCapture.h"
#include "ui/pins/LogicRecorder.h"
#include "ui/pins/SerialDecoder.h"
#include "ui/ModelessWindow.h"

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QSpinBox;
class QTimer;
class CLogicView;

// "Logic Analyzer": any set of the 40 port pins and STRB on one time axis,
// recorded with exact cycle stamps while the window is open. The recorder
// keeps the last N changes (N settable); a trigger on one signal's edge starts
// or stops the capture; "Export VCD..." writes what is shown in the layout of
// velmora-run --vcd.
//
// The recorder's observers run on the thread that sets the pins; the window
// takes the machine gate a frame at a time to copy the new changes out. It
// records while shown, and docks at the bottom of the main window, where its
// time axis has the width.
class CLogicAnalyzerDialog : public CModelessWindow {
    Q_OBJECT
public:
    explicit CLogicAnalyzerDialog(CMachineGate& gate, QWidget* parent = nullptr);
    ~CLogicAnalyzerDialog() override;

    Qt::DockWidgetArea DefaultDockArea() const override { return Qt::BottomDockWidgetArea; }

    // The signals to record (bit n for signal n: PA0..PE7, STRB).
    void SetSignals(uint64_t mask);
    uint64_t Signals() const;
    void SetCapacity(int changes);
    void SetTrigger(const SLogicTrigger& trigger);
    // Copies what the recorder has gathered and redraws (otherwise done a
    // frame at a time while shown).
    void Refresh();
    // A new program was loaded: the capture starts over, the view follows
    // its end, the cursors go.
    void NewProgram();
    // Writes the capture; false with a message shown when it cannot.
    bool ExportVcd(const QString& path);

    // Replaceable for tests: the file choice of "Export VCD..." and messages.
    std::function<QString()> chooseExportFile;
    std::function<void(const QString&)> showMessage;

    const CLogicCapture& Capture() const { return capture; }
    // The frames decoded on PD0 (RxD) and PD1 (TxD).
    static constexpr int kRxd = 3 * 8 + 0, kTxd = 3 * 8 + 1;
    const CSerialDecoder& SerialFrames(int signal) const { return serial[signal == kTxd ? 1 : 0]; }
    CLogicView* View() const { return view; }
    QListWidget* SignalList() const { return signalList; }
    QSpinBox* CapacityBox() const { return capacityBox; }
    QComboBox* TriggerSignal() const { return triggerSignal; }
    QComboBox* TriggerEdge() const { return triggerEdge; }
    QComboBox* TriggerAction() const { return triggerAction; }
    QPushButton* ExportButton() const { return exportButton; }
    QString StatusText() const;
    QString CursorText() const;

protected:
    // Shown: starts recording, unless it already does (asking for the window
    // again keeps what it recorded). Hidden: lets go of the pins.
    void OnShow() override;
    void OnHide() override;

private:
    void Restart();  // under no gate: follows the chosen signals afresh
    void TriggerChosen();
    void UpdateRows();

    CMachineGate& gate;
    QString exported;                            // what the last export wrote
    CLogicRecorder recorder;                     // under the gate
    CLogicCapture capture;                       // the window's copy
    std::array<CSerialDecoder, 2> serial;        // PD0, PD1
    std::vector<CLogicRecorder::SStore> stores;  // one frame's, reused
    std::vector<SLogicEvent> events;
    uint64_t readCount = 0;
    uint64_t readGeneration = 0;
    uint64_t inUse = 0;
    bool recording = false;  // shown, and following the chosen signals
    bool updatingControls = false;

    CLogicView* view = nullptr;
    QListWidget* signalList = nullptr;
    QSpinBox* capacityBox = nullptr;
    QComboBox* triggerSignal = nullptr;
    QComboBox* triggerEdge = nullptr;
    QComboBox* triggerAction = nullptr;
    QPushButton* clearButton = nullptr;
    QPushButton* exportButton = nullptr;
    QPushButton* closeButton = nullptr;
    QLabel* statusLabel = nullptr;
    QLabel* cursorLabel = nullptr;
    QTimer* timer = nullptr;
};
