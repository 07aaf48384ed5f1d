// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

class CMainFrame;
class CVelmoraDoc;
class CHc11View;
class CDebugger;
class CDisassemblyDialog;
class CBreakpointsDialog;
class CCallStackDialog;
class CTraceDialog;
class CCodeViewDialog;
class QAction;
class QComboBox;
class QLabel;
class QSpinBox;
class QTimer;
class QToolBar;

// The debugger in the main window: the "Debug" menu and tool bar (Step Over,
// Step Out, Run to Cursor, Run N, the stopwatch and the speed), the status
// bar's stop reason, stopwatch and E-clock rate, and the windows
// "Disassembly", "Breakpoints", "Call Stack" and "Trace". The windows belong
// to the control panel like its others.
class CDebugUi : public QObject {
    Q_OBJECT
public:
    // Speeds of the selector, by index: as fast as possible, real time, x2,
    // x10, x100.
    static constexpr double kSpeeds[5] = {0, 1, 2, 10, 100};

    CDebugUi(CMainFrame& frame, CVelmoraDoc& doc, CHc11View& view);

    // The commands; each is refused while a run is active.
    void StepOver();
    void StepOut();
    void RunToCursor();
    void RunTo(uint16_t address);
    void RunCount();  // N cycles or instructions, from the tool bar
    void ResetStopwatch();
    void SetSpeed(int index);

    CDisassemblyDialog* Disassembly() const { return disassembly; }
    CBreakpointsDialog* Breakpoints() const { return breakpoints; }
    CCallStackDialog* CallStack() const { return callStack; }
    CTraceDialog* Trace() const { return trace; }
    QToolBar* ToolBar() const { return toolBar; }
    QComboBox* SpeedBox() const { return speedBox; }
    QSpinBox* CountBox() const { return countBox; }
    QComboBox* CountUnitBox() const { return countUnit; }
    QLabel* StopwatchPane() const { return stopwatchPane; }
    QLabel* RatePane() const { return ratePane; }
    QAction* Action(const QString& text) const;
    // What the status bar says about the last stop ("Watchpoint 1: ...").
    QString StopText() const { return stopText; }

    // Asks for a breakpoint's condition (`ok` false: cancelled); tests
    // replace it.
    std::function<QString(const QString& where, const QString& condition, bool& ok)> askCondition;
    // The Run to Cursor target: the row chosen last in the Disassembly or the
    // Code View.
    std::optional<uint16_t> Cursor() const { return cursor; }

private:
    void BuildWindows();
    void WireCodeView(CCodeViewDialog& code);
    void NoteOrigin(const CDebugger& debugger, uint16_t address, const QString& origin);
    void EditCondition(uint16_t address, const QString& origin);
    // The breakpoint marks of every window are drawn again.
    void BreakpointsChanged();
    void BuildCommands();
    // Sets a goal under the gate and starts the run; `set` false: nothing to run.
    void RunWithGoal(const std::function<bool(CDebugger&)>& set);
    void RunStateChanged();
    void Refreshed();
    // `last`: at the end of a run.
    void MeasureRate(bool last);
    // A new program: no rate, no stop, an empty trace.
    void ProgramLoaded();
    static constexpr double kRateSeconds = 0.2;
    void ShowStopwatch();

    CMainFrame& frame;
    CVelmoraDoc& doc;
    CHc11View& view;
    CDisassemblyDialog* disassembly = nullptr;
    CBreakpointsDialog* breakpoints = nullptr;
    CCallStackDialog* callStack = nullptr;
    CTraceDialog* trace = nullptr;
    QToolBar* toolBar = nullptr;
    QAction* runAction = nullptr;  // the frame's Run/Stop
    QComboBox* speedBox = nullptr;
    QSpinBox* countBox = nullptr;
    QComboBox* countUnit = nullptr;
    QLabel* stopwatchPane = nullptr;
    QLabel* ratePane = nullptr;
    QTimer* rateTimer = nullptr;
    QElapsedTimer rateClock;
    uint64_t rateCycles = 0;
    bool rateShown = false;  // in this run
    QString stopText;
    std::optional<uint16_t> cursor;
};
