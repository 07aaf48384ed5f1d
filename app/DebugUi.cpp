// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/DebugUi.h"

#include <QAction>
#include <QComboBox>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QSpinBox>
#include <QStyle>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>

#include "app/Hc11View.h"
#include "app/MainFrame.h"
#include "app/VelmoraDoc.h"
#include "debug/ListingSymbols.h"
#include "ui/BreakpointsDialog.h"
#include "ui/CallStackDialog.h"
#include "ui/CodeViewDialog.h"
#include "ui/DisassemblyDialog.h"
#include "ui/McuDialog.h"
#include "ui/TraceDialog.h"

namespace {

// "Step Over (Shift+F10)".
QString ToolTip(const QString& text, const QKeySequence& key) {
    return key.isEmpty() ? text
                         : text + QStringLiteral(" (") + key.toString(QKeySequence::NativeText) +
                               QStringLiteral(")");
}

}  // namespace

CDebugUi::CDebugUi(CMainFrame& frame_, CVelmoraDoc& doc_, CHc11View& view_)
    : QObject(&frame_), frame(frame_), doc(doc_), view(view_) {
    BuildWindows();
    BuildCommands();
    connect(&view, &CHc11View::runStateChanged, this, &CDebugUi::RunStateChanged);
    connect(&view, &CHc11View::refreshed, this, &CDebugUi::Refreshed);
    connect(&doc, &CVelmoraDoc::loaded, this, &CDebugUi::ProgramLoaded);
    rateTimer = new QTimer(this);
    rateTimer->setInterval(500);
    connect(rateTimer, &QTimer::timeout, this, [this] { MeasureRate(false); });
    ShowStopwatch();
}

void CDebugUi::BuildWindows() {
    disassembly = new CDisassemblyDialog(doc.gate, doc.debugger, &view);
    disassembly->runTo = [this](uint16_t a) { RunTo(a); };
    disassembly->changed = [this] {
        view.Refresh();
        BreakpointsChanged();
    };
    disassembly->Listing()->panelBreakpoint = [this] { return doc.breakpoint.load(); };
    connect(view.BreakpointEdit(), &QLineEdit::textChanged, this, [this] {
        if (disassembly->IsShown()) disassembly->Listing()->Redecode();
        if (CCodeViewDialog* code = view.CodeView()) code->BreakpointsChanged();
    });
    disassembly->Listing()->cursorChosen = [this](uint16_t address) { cursor = address; };
    askCondition = [this](const QString& where, const QString& condition, bool& ok) {
        return QInputDialog::getText(
            &frame, QStringLiteral("Breakpoint Condition"),
            QStringLiteral("Stop at %1 when (empty: always), e.g. A==0x41 or [0x40]>3:").arg(where),
            QLineEdit::Normal, condition, &ok);
    };
    disassembly->Show(false);
    breakpoints = new CBreakpointsDialog(doc.debugger, doc.gate, &view);
    breakpoints->changed = [this] { BreakpointsChanged(); };
    breakpoints->breakpointNamed = [this](int id, const std::string& text) {
        doc.NoteBreakpointOrigin(id, text);
    };
    breakpoints->watchpointNamed = [this](int id, const std::string& from, const std::string& to) {
        doc.NoteWatchpointOrigin(id, from, to);
    };
    breakpoints->Show(false);
    callStack = new CCallStackDialog(doc.gate, doc.debugger, &view);
    callStack->Show(false);
    trace = new CTraceDialog(doc.trace, doc.debugger, doc.gate, &view);
    trace->recording = [this](bool on) { doc.tracing = on; };
    trace->countOffset = [this](const CMachineGate::Access& access) {
        return doc.cycles.Get(access).Of(0);  // Of(t) is t + Of(0)
    };
    trace->SetSourceLines(&doc.lines);
    trace->Show(false);
}

QAction* CDebugUi::Action(const QString& text) const {
    for (QAction* a : frame.findChildren<QAction*>())
        if (a->property("debugCommand").toString() == text) return a;
    return nullptr;
}

void CDebugUi::BuildCommands() {
    QMenu* menu = new QMenu(QStringLiteral("&Debug"), &frame);
    // Before Window (or Help), after the simulator's own menus.
    const QList<QAction*> menus = frame.menuBar()->actions();
    QAction* before = menus.isEmpty() ? nullptr : menus.back();
    for (QAction* m : menus)
        if (m->text() == QStringLiteral("&Window")) before = m;
    frame.menuBar()->insertMenu(before, menu);
    toolBar = frame.addToolBar(QStringLiteral("Debug"));
    toolBar->setObjectName(QStringLiteral("debugToolBar"));

    const auto add = [&](const QString& text, const QKeySequence& key, const QString& tip,
                         auto slot, bool onToolBar) {
        auto* a = new QAction(text, &frame);
        a->setProperty("debugCommand", text);
        a->setShortcut(key);
        // The keys work in every window of the program, the Disassembly too.
        a->setShortcutContext(Qt::ApplicationShortcut);
        a->setStatusTip(tip);
        a->setToolTip(ToolTip(text, key));
        connect(a, &QAction::triggered, this, slot);
        menu->addAction(a);
        frame.addAction(a);
        if (onToolBar) toolBar->addAction(a);
        return a;
    };
    // The simulator's own Run/Stop and Step lead the tool bar.
    const auto onToolBar = [this](QAction* a, const QString& text, QStyle::StandardPixmap icon) {
        a->setIconText(text);
        a->setIcon(frame.style()->standardIcon(icon));
        a->setToolTip(ToolTip(text, a->shortcut()));
        toolBar->addAction(a);
    };
    runAction = frame.Action(CHc11View::IDC_RUN);
    onToolBar(runAction, QStringLiteral("Run"), QStyle::SP_MediaPlay);
    onToolBar(frame.Action(CVelmoraDoc::ID_SIMULATOR_STEP), QStringLiteral("Step"),
              QStyle::SP_ArrowRight);
    onToolBar(add(QStringLiteral("Step Over"), QKeySequence(Qt::SHIFT | Qt::Key_F10),
                  QStringLiteral("Run a JSR, BSR or SWI to its return; step anything else"),
                  &CDebugUi::StepOver, false),
              QStringLiteral("Step Over"), QStyle::SP_MediaSkipForward);
    onToolBar(
        add(QStringLiteral("Step Out"), QKeySequence(Qt::SHIFT | Qt::Key_F11),
            QStringLiteral("Run until the current routine returns"), &CDebugUi::StepOut, false),
        QStringLiteral("Step Out"), QStyle::SP_ArrowUp);
    onToolBar(add(QStringLiteral("Run to Cursor"), QKeySequence(Qt::CTRL | Qt::Key_F10),
                  QStringLiteral("Run to the row chosen in the Disassembly window or the "
                                 "Code View"),
                  &CDebugUi::RunToCursor, false),
              QStringLiteral("Run to Cursor"), QStyle::SP_MediaSeekForward);
    onToolBar(add(
                  QStringLiteral("Reset"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5),
                  QStringLiteral("Reset the processor"), [this] { view.ResetClicked(); }, false),
              QStringLiteral("Reset"), QStyle::SP_BrowserReload);
    toolBar->addSeparator();
    countBox = new QSpinBox(toolBar);
    countBox->setRange(1, 2000000000);
    countBox->setValue(1000);
    countBox->setToolTip(QStringLiteral("How far Run N goes"));
    countUnit = new QComboBox(toolBar);
    countUnit->addItems({QStringLiteral("cycles"), QStringLiteral("instructions")});
    toolBar->addWidget(countBox);
    toolBar->addWidget(countUnit);
    add(QStringLiteral("Run N"), QKeySequence(Qt::CTRL | Qt::Key_F11),
        QStringLiteral("Run the number of cycles or instructions in the tool bar"),
        &CDebugUi::RunCount, true);
    toolBar->addSeparator();
    add(QStringLiteral("Reset Stopwatch"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F10),
        QStringLiteral("Count E cycles from now"), &CDebugUi::ResetStopwatch, true);
    toolBar->addSeparator();
    speedBox = new QComboBox(toolBar);
    speedBox->addItems({QStringLiteral("As fast as possible"), QStringLiteral("Real time"),
                        QStringLiteral("x2"), QStringLiteral("x10"), QStringLiteral("x100")});
    speedBox->setToolTip(QStringLiteral("Speed of the E clock"));
    connect(speedBox, &QComboBox::currentIndexChanged, this, &CDebugUi::SetSpeed);
    toolBar->addWidget(speedBox);

    menu->addSeparator();
    const struct {
        const char* text;
        std::function<void()> show;
    } windows[] = {
        {"Disassembly", [this] { disassembly->Show(true); }},
        {"Breakpoints", [this] { breakpoints->Show(true); }},
        {"Call Stack", [this] { callStack->Show(true); }},
        {"Trace", [this] { trace->Show(true); }},
    };
    for (const auto& w : windows) {
        auto* a = menu->addAction(QString::fromLatin1(w.text) + QStringLiteral("..."));
        a->setProperty("debugCommand", QString::fromLatin1(w.text));
        connect(a, &QAction::triggered, this, w.show);
    }

    stopwatchPane = new QLabel(frame.statusBar());
    stopwatchPane->setObjectName(QStringLiteral("stopwatch"));
    ratePane = new QLabel(frame.statusBar());
    ratePane->setObjectName(QStringLiteral("rate"));
    frame.statusBar()->addPermanentWidget(stopwatchPane);
    frame.statusBar()->addPermanentWidget(ratePane);

    // The labels of every listing the code view reads become symbols.
    connect(&view, &CHc11View::windowsCreated, this, [this] {
        WireCodeView(*view.CodeView());
        connect(view.CodeView(), &CCodeViewDialog::listingRead, this,
                [this](const QString& path, int dialect, int32_t offset) {
                    std::string error;
                    {
                        CMachineGate::Access access(doc.gate);
                        LoadListingSymbols(path.toStdString(), dialect, offset,
                                           doc.debugger.Get(access).symbols, error);
                    }
                    Refreshed();
                });
        connect(view.CodeView(), &CCodeViewDialog::cleared, this, [this] {
            {
                // The listings' labels go; the program's own names stay.
                CMachineGate::Access access(doc.gate);
                doc.debugger.Get(access).symbols = doc.symbols;
            }
            Refreshed();
        });
        ShowStopwatch();
    });
}

void CDebugUi::WireCodeView(CCodeViewDialog& code) {
    code.breakpointMark = [this](uint16_t address) {
        if (doc.breakpoint.load() == int32_t(address)) return 1;
        CMachineGate::Access access(doc.gate);
        const CDebugger& d = doc.debugger.Get(access);
        int mark = 0;
        for (const SBreakpoint& b : d.Breakpoints())
            if (b.address == address) mark = b.enabled ? 1 : std::max(mark, 2);
        return mark;
    };
    code.toggleBreakpoint = [this](uint16_t address, const QString& origin) {
        {
            CMachineGate::Access access(doc.gate);
            CDebugger& d = doc.debugger.Get(access);
            if (d.ToggleBreakpoint(address)) NoteOrigin(d, address, origin);
        }
        BreakpointsChanged();
    };
    code.editCondition = [this](uint16_t address, const QString& origin) {
        EditCondition(address, origin);
    };
    code.runTo = [this](uint16_t address) { RunTo(address); };
    code.cursorChosen = [this](uint16_t address) { cursor = address; };
}

void CDebugUi::NoteOrigin(const CDebugger& d, uint16_t address, const QString& origin) {
    // The name of the address, else its source line: found again at a
    // reload, also when lines were added above it.
    std::string text;
    if (const std::string* name = d.symbols.NameAt(address))
        text = *name;
    else
        text = origin.toStdString();
    if (!text.empty()) doc.NoteBreakpointOrigin(d.BreakpointAt(address), text);
}

void CDebugUi::EditCondition(uint16_t address, const QString& origin) {
    QString condition;
    uint32_t hitTarget = 0;
    QString where;
    {
        CMachineGate::Access access(doc.gate);
        const CDebugger& d = doc.debugger.Get(access);
        for (const SBreakpoint& b : d.Breakpoints())
            if (b.address == address) {
                condition = QString::fromStdString(b.conditionText);
                hitTarget = b.hitTarget;
            }
        where = QString::fromStdString(d.AddressText(address));
    }
    for (;;) {
        bool ok = false;
        condition = askCondition(where, condition, ok);
        if (!ok) return;
        std::string error;
        {
            CMachineGate::Access access(doc.gate);
            CDebugger& d = doc.debugger.Get(access);
            while (const int id = d.BreakpointAt(address))
                d.RemoveBreakpoint(id);
            if (d.AddBreakpoint(address, condition.trimmed().toStdString(), hitTarget, error) > 0)
                NoteOrigin(d, address, origin);
            else
                d.AddBreakpoint(address);  // the breakpoint stays, without the condition
        }
        BreakpointsChanged();
        if (error.empty()) return;
        doc.showMessage(QStringLiteral("Bad condition \"%1\": %2")
                            .arg(condition, QString::fromStdString(error)));
    }
}

void CDebugUi::BreakpointsChanged() {
    if (disassembly->IsShown()) disassembly->Listing()->Redecode();
    if (breakpoints->IsShown()) breakpoints->Refresh();
    if (CCodeViewDialog* code = view.CodeView()) code->BreakpointsChanged();
}

void CDebugUi::RunWithGoal(const std::function<bool(CDebugger&)>& set) {
    if (doc.IsRunning()) return;
    bool run = false;
    {
        CMachineGate::Access access(doc.gate);
        run = set(doc.debugger.Get(access));
    }
    if (run) view.RunClicked();
}

void CDebugUi::StepOver() {
    if (doc.IsRunning()) return;
    bool call = false;
    {
        CMachineGate::Access access(doc.gate);
        call = doc.debugger.Get(access).StepOver();
    }
    if (call)
        view.RunClicked();
    else
        doc.StepOnce();
}

void CDebugUi::StepOut() {
    RunWithGoal([](CDebugger& debugger) {
        debugger.StepOut();
        return true;
    });
}

void CDebugUi::RunTo(uint16_t address) {
    RunWithGoal([address](CDebugger& debugger) {
        debugger.RunTo(address);
        return true;
    });
}

void CDebugUi::RunToCursor() {
    // The row chosen last in the Disassembly or the Code View.
    if (cursor) RunTo(*cursor);
}

void CDebugUi::RunCount() {
    const int n = countBox->value();
    const bool cycles = countUnit->currentIndex() == 0;
    RunWithGoal([n, cycles](CDebugger& debugger) {
        if (cycles)
            debugger.RunCycles(uint32_t(n));
        else
            debugger.RunInstructions(uint64_t(n));
        return true;
    });
}

void CDebugUi::ResetStopwatch() {
    {
        CMachineGate::Access access(doc.gate);
        doc.cycles.Get(access).ResetStopwatch(access.Cpu());
    }
    ShowStopwatch();
}

void CDebugUi::SetSpeed(int index) {
    if (index < 0 || index >= int(std::size(kSpeeds))) return;
    CMachineGate::Access access(doc.gate);
    doc.SetSpeed(access, kSpeeds[index]);
}

void CDebugUi::ShowStopwatch() {
    uint64_t cycles = 0;
    {
        CMachineGate::Access access(doc.gate);
        cycles = doc.cycles.Get(access).Stopwatch(access.Cpu());
    }
    const double us = double(cycles) * 1e6 / CStopwatch::kEClockHz;
    const QString text =
        QStringLiteral("Stopwatch: %1 cycles = %2 \u00B5s").arg(cycles).arg(us, 0, 'f', 1);
    stopwatchPane->setText(text);
    if (CMcuDialog* mcu = view.Mcu()) mcu->SetStopwatchText(text);
}

void CDebugUi::MeasureRate(bool last) {
    uint64_t now = 0;
    {
        CMachineGate::Access access(doc.gate);
        now = doc.cycles.Get(access).Now(access.Cpu());
    }
    const double seconds = double(rateClock.nsecsElapsed()) / 1e9;
    // A rate is only told over a stretch long enough to mean something: a
    // run of a few cycles says nothing of the speed.
    if (seconds < kRateSeconds) {
        if (last && !rateShown) ratePane->clear();
        ShowStopwatch();
        return;
    }
    rateClock.restart();
    const double rate = double(now - rateCycles) / seconds;
    rateCycles = now;
    ratePane->setText(QStringLiteral("E clock %1 MHz").arg(rate / 1e6, 0, 'f', 2));
    rateShown = true;
    ShowStopwatch();
}

void CDebugUi::ProgramLoaded() {
    ratePane->clear();
    rateShown = false;
    stopText.clear();
    if (trace->IsShown()) trace->Refresh();
    ShowStopwatch();
}

void CDebugUi::RunStateChanged() {
    const bool running = view.ShowsRunning();
    runAction->setIconText(running ? QStringLiteral("Stop") : QStringLiteral("Run"));
    runAction->setIcon(
        frame.style()->standardIcon(running ? QStyle::SP_MediaStop : QStyle::SP_MediaPlay));
    runAction->setToolTip(ToolTip(runAction->iconText(), runAction->shortcut()));
    if (running) {
        stopText.clear();
        frame.statusBar()->clearMessage();
        {
            CMachineGate::Access access(doc.gate);
            rateCycles = doc.cycles.Get(access).Now(access.Cpu());
        }
        rateShown = false;
        rateClock.start();
        rateTimer->start();
        return;
    }
    rateTimer->stop();
    MeasureRate(true);  // the rate of the run's last stretch
    {
        CMachineGate::Access access(doc.gate);
        doc.debugger.Get(access).ClearGoal();
    }
    // The frame shows it in the status bar.
    stopText = doc.StopText();
    Refreshed();
}

// At every refresh of the panel's windows: ten times a second during a run,
// and after each run or step.
void CDebugUi::Refreshed() {
    ShowStopwatch();
    if (disassembly->IsShown()) disassembly->Refresh(view.ShowsRunning());
    if (callStack->IsShown()) callStack->Refresh();
    if (trace->IsShown()) trace->Refresh();
    if (breakpoints->IsShown()) breakpoints->Refresh();
}
