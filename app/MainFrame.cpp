// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/MainFrame.h"

#include <QAction>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QApplication>
#include <QDockWidget>
#include <QGuiApplication>
#include <QScreen>
#include <QGridLayout>
#include <QStatusBar>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "app/AppSettings.h"
#include "app/ButtonImages.h"
#include "app/DebugUi.h"
#include "app/DockFitter.h"
#include "app/UserGuide.h"
#include "app/Hc11View.h"
#include "ui/pins/LogicAnalyzerDialog.h"
#include "ui/pins/SerialTerminalDialog.h"
#include "app/VelmoraApp.h"
#include "app/VelmoraDoc.h"
#include "ui/pins/AnalogInputsDialog.h"
#include "ui/pins/SpiDialog.h"
#include "ui/board/BoardDialog.h"
#include "ui/pins/CharDisplayDialog.h"
#include "ui/pins/PinScopeDialog.h"
#include "ui/pins/PortDialog.h"
#include "ui/BreakpointsDialog.h"
#include "ui/CallStackDialog.h"
#include "ui/CodeViewDialog.h"
#include "ui/DisassemblyDialog.h"
#include "ui/TraceDialog.h"
#include "ui/McuDialog.h"
#include "ui/MemoryDialog.h"
#include "ui/MemoryWatchDialog.h"
#include "ui/ModelessWindow.h"
#include "ui/RegisterWatchDialog.h"

namespace {

const QString kAppTitle = QStringLiteral("6811 Pardix");
const QString kLayoutGroup = QStringLiteral("Window Layout");
constexpr int kLayoutVersion = 1;

// Whether a rectangle is at least partly on one of the screens there are now.
bool OnSomeScreen(const QRect& rect) {
    for (const QScreen* screen : QGuiApplication::screens())
        if (screen->availableGeometry().intersects(rect)) return true;
    return false;
}

}  // namespace

CMainFrame::CMainFrame(CVelmoraApp& app_, CVelmoraDoc& doc_) : app(app_), doc(doc_) {
    setWindowIcon(ButtonImages::AppIcon());
    // The panel keeps its whole form at the top-left of the client area: the
    // docks around it give way (they become tabs) before it is ever cut.
    auto* client = new QWidget(this);
    auto* grid = new QGridLayout(client);
    grid->setContentsMargins(0, 0, 0, 0);
    view = new CHc11View(doc, client);
    view->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    grid->addWidget(view, 0, 0, Qt::AlignLeft | Qt::AlignTop);
    grid->setRowStretch(1, 1);
    grid->setColumnStretch(1, 1);
    setCentralWidget(client);
    fitter = std::make_unique<CDockFitter>(*this);

    BuildMenus();
    BuildStatusBar();
    debugUi = new CDebugUi(*this, doc, *view);
    setAcceptDrops(true);
    connect(view, &CHc11View::runStateChanged, this, &CMainFrame::UpdateCommands);
    connect(view, &CHc11View::runStateChanged, this, &CMainFrame::RunStateChanged);
    connect(&doc, &CVelmoraDoc::stopped, this, &CMainFrame::Stopped);
    connect(&doc, &CVelmoraDoc::stepped, this,
            [this](uint16_t pc) { ShowStop(pc, QStringLiteral("step")); });
    connect(&doc, &CVelmoraDoc::loaded, this, [this] {
        readyPane->setText(QStringLiteral("The Pardix is ready"));
        ShowCycles();
    });
    connect(view, &CHc11View::machineReset, this,
            [this] { ShowStop(view->CurrentPc(), QStringLiteral("reset")); });
    connect(&doc, &CVelmoraDoc::titleChanged, this, &CMainFrame::UpdateTitle);
    UpdateTitle();
    UpdateCommands();
}

CMainFrame::~CMainFrame() {
    SaveLayout();
}

void CMainFrame::DockWindows() {
    // Windows the panel made since the last call join their default region.
    for (CModelessWindow* w : view->findChildren<CModelessWindow*>(Qt::FindDirectChildrenOnly)) {
        const bool fresh = !w->Dock();
        QDockWidget* d = w->MakeDockable(this);
        // A window floated, docked elsewhere or shown is fitted to the
        // screen with the rest.
        if (fresh)
            connect(d, &QDockWidget::topLevelChanged, this,
                    [this] { QTimer::singleShot(0, this, [this] { fitter->Fit(); }); });
    }
    UpdateWindowList();
    if (docked) return;
    docked = true;
    setDockOptions(QMainWindow::AnimatedDocks | QMainWindow::AllowTabbedDocks |
                   QMainWindow::AllowNestedDocks);
    ResetLayout();
}

void CMainFrame::UpdateWindowList() {
    QList<CModelessWindow*> windows;
    for (QDockWidget* d : findChildren<QDockWidget*>())
        if (auto* w = qobject_cast<CModelessWindow*>(d->widget())) windows.append(w);
    for (CModelessWindow* w : windows) {
        QAction*& action = windowActions[w];
        if (!action) {
            action = windowMenu->addAction(w->windowTitle());
            action->setCheckable(true);
            action->setStatusTip(QStringLiteral("Show or close %1").arg(w->windowTitle()));
            connect(action, &QAction::triggered, w, [w](bool on) { w->Show(on); });
        }
        action->setChecked(w->IsShown());
    }
}

void CMainFrame::ShowFrame() {
    showMaximized();
    // The layout saved at the last end, once the frame is up.
    if (!std::exchange(shownOnce, true)) RestoreLayout();
}

void CMainFrame::ResetLayout() {
    QList<QDockWidget*> all = findChildren<QDockWidget*>();
    for (QDockWidget* d : all) {
        auto* w = qobject_cast<CModelessWindow*>(d->widget());
        if (!w) continue;
        d->setFloating(false);
        addDockWidget(w->DefaultDockArea(), d);
    }
    const auto dock = [](const CModelessWindow* w) { return w ? w->Dock() : nullptr; };
    // Windows of one kind share a place as tabs; the first of each group is
    // in front when several are shown.
    const auto tabs = [this](std::initializer_list<QDockWidget*> group) {
        QDockWidget* first = nullptr;
        for (QDockWidget* d : group) {
            if (!d) continue;
            if (first)
                tabifyDockWidget(first, d);
            else
                first = d;
        }
        return first;
    };
    // One below the other; where the screen has no room for them the fitter
    // makes tabs of them.
    const auto column = [this](std::initializer_list<QDockWidget*> group) {
        QDockWidget* above = nullptr;
        for (QDockWidget* d : group) {
            if (!d) continue;
            if (above) splitDockWidget(above, d, Qt::Vertical);
            above = d;
        }
    };
    // At the right, one column each: the code (source and disassembly), the
    // processor (its registers over the I/O registers and the call stack),
    // the pins (the ports over the pin windows).
    QDockWidget* code = dock(view->CodeView());
    QDockWidget* mcu = dock(view->Mcu());
    QDockWidget* portA = dock(view->Port(0));
    if (code && mcu) splitDockWidget(code, mcu, Qt::Horizontal);
    if (mcu && portA) splitDockWidget(mcu, portA, Qt::Horizontal);
    QDockWidget* disassembly = debugUi ? dock(debugUi->Disassembly()) : nullptr;
    if (code && disassembly) {
        addDockWidget(Qt::RightDockWidgetArea, disassembly);
        tabifyDockWidget(code, disassembly);
    }
    column({mcu, dock(view->RegisterWatch()), debugUi ? dock(debugUi->CallStack()) : nullptr});
    column({portA, dock(view->Port(1)), dock(view->Port(2)), dock(view->Port(3)),
            dock(view->Port(4)), dock(view->PinScope()), dock(view->CharDisplay()),
            dock(view->AnalogInputs()), dock(view->SpiWindow())});
    // At the bottom: the memory window and the memory watch side by side,
    // then the debugger's lists and the serial tools, each pair as tabs.
    QDockWidget* memory = dock(view->MemoryWindow());
    QDockWidget* watch = dock(view->MemoryWatch());
    QDockWidget* breakpoints = debugUi ? dock(debugUi->Breakpoints()) : nullptr;
    QDockWidget* terminal = dock(view->SerialTerminal());
    if (memory && watch) splitDockWidget(memory, watch, Qt::Horizontal);
    if (watch && breakpoints) splitDockWidget(watch, breakpoints, Qt::Horizontal);
    if (breakpoints && terminal) splitDockWidget(breakpoints, terminal, Qt::Horizontal);
    tabs({breakpoints, debugUi ? dock(debugUi->Trace()) : nullptr});
    tabs({terminal, dock(view->LogicAnalyzer())});
    for (QDockWidget* d : {code, memory, breakpoints, terminal})
        if (d) d->raise();
    if (code) resizeDocks({code}, {qMax(code->sizeHint().width(), 560)}, Qt::Horizontal);
    fitter->Fit();
}

void CMainFrame::SaveLayout() const {
    if (!docked) return;
    QSettings settings = AppSettings();
    settings.beginGroup(kLayoutGroup);
    settings.setValue(QStringLiteral("Geometry"), saveGeometry());
    settings.setValue(QStringLiteral("State"), saveState(kLayoutVersion));
}

bool CMainFrame::RestoreLayout() {
    QSettings settings = AppSettings();
    settings.beginGroup(kLayoutGroup);
    const QRect before = geometry();
    if (restoreGeometry(settings.value(QStringLiteral("Geometry")).toByteArray()) &&
        !OnSomeScreen(frameGeometry()))
        setGeometry(before);
    fitter->KeepFrameOnScreen();
    if (!restoreState(settings.value(QStringLiteral("State")).toByteArray(), kLayoutVersion))
        return false;
    for (QDockWidget* d : findChildren<QDockWidget*>()) {
        // A window left floating where no screen is now comes back docked.
        if (d->isFloating() && !OnSomeScreen(d->geometry())) d->setFloating(false);
        if (auto* w = qobject_cast<CModelessWindow*>(d->widget())) w->FollowDock();
    }
    // Saved on a larger screen: made to fit this one, once the restored
    // layout has settled.
    QTimer::singleShot(0, this, [this] { fitter->Fit(); });
    return true;
}

bool CMainFrame::event(QEvent* event) {
    const bool done = QMainWindow::event(event);
    if (!docked) return done;
    switch (event->type()) {
        case QEvent::LayoutRequest:
        case QEvent::Show:
            fitter->Fit();
            break;
        case QEvent::Resize:
        case QEvent::WindowStateChange:
            // Once the new geometry is in place.
            QTimer::singleShot(0, this, [this] { fitter->Fit(); });
            break;
        default:
            break;
    }
    return done;
}

QAction* CMainFrame::AddCommand(QMenu* menu, int id, const QString& text, const QString& prompt) {
    auto* action = new QAction(text, this);
    action->setProperty("id", id);
    if (!prompt.isEmpty()) action->setStatusTip(prompt);
    if (menu) menu->addAction(action);
    actions.insert(id, action);
    return action;
}

void CMainFrame::SetKey(QAction* action, const QKeySequence& key) {
    // The keys act whichever of the program's windows is active (the panel,
    // a watch, the code view), and not while a modal dialog is up. None of
    // them is a key that a text field takes.
    action->setShortcut(key);
    action->setShortcutContext(Qt::ApplicationShortcut);
}

void CMainFrame::BuildMenus() {
    QMenuBar* bar = menuBar();

    fileMenu = bar->addMenu(QStringLiteral("&File"));
    QAction* open = AddCommand(fileMenu, CVelmoraDoc::ID_FILE_OPEN,
                               QStringLiteral("&Load .s19 File...\tCtrl+O"),
                               QStringLiteral("Open an existing document"));
    SetKey(open, QKeySequence(Qt::CTRL | Qt::Key_O));
    connect(open, &QAction::triggered, &app, &CVelmoraApp::OnFileOpen);
    QAction* close = AddCommand(fileMenu, CVelmoraDoc::ID_FILE_CLOSE, QStringLiteral("&Close"),
                                QStringLiteral("Close the current file"));
    connect(close, &QAction::triggered, &doc, [this] { doc.CloseDocument(); });
    fileMenu->addSeparator();
    recentPlaceholder = AddCommand(fileMenu, ID_FILE_MRU_FILE1, QStringLiteral("Recent File"),
                                   QStringLiteral("Open this document"));
    recentPlaceholder->setEnabled(false);
    recentSeparator = fileMenu->addSeparator();
    QAction* exit = AddCommand(fileMenu, ID_APP_EXIT, QStringLiteral("E&xit"),
                               QStringLiteral("Quit the application; prompts to save documents"));
    connect(exit, &QAction::triggered, this, &QWidget::close);

    QMenu* simulator = bar->addMenu(QStringLiteral("&Simulator"));
    // The labels name the keys that act. Space and G stay free: Space presses
    // the focused button and both are typed into the fields.
    QAction* run = AddCommand(simulator, CHc11View::IDC_RUN,
                              QStringLiteral("Simulator Start/Stop\tF11"), QString());
    SetKey(run, QKeySequence(Qt::Key_F11));
    connect(run, &QAction::triggered, view, &CHc11View::RunClicked);
    QAction* step =
        AddCommand(simulator, CVelmoraDoc::ID_SIMULATOR_STEP, QStringLiteral("Simulator Step\tF10"),
                   QStringLiteral("Step through one instruction"));
    SetKey(step, QKeySequence(Qt::Key_F10));
    connect(step, &QAction::triggered, &doc, [this] { doc.StepOnce(); });

    QMenu* memory = bar->addMenu(QStringLiteral("&Memory"));
    const struct {
        int id;
        const char* text;
    } windowCommands[] = {{CHc11View::IDC_MEMORY_WATCH, "&Add watch..."},
                          {CHc11View::IDC_REGISTERS, "&Registers..."},
                          {CHc11View::IDC_BROWSE_MEM, "Memory Display/Set"}};
    for (const auto& command : windowCommands) {
        QAction* action =
            AddCommand(memory, command.id, QString::fromLatin1(command.text), QString());
        const int id = command.id;
        connect(action, &QAction::triggered, view, [this, id] { view->Button(id)->click(); });
    }

    QAction* terminal = AddCommand(memory, CHc11View::IDC_SERIAL_TERMINAL,
                                   QStringLiteral("Serial &Terminal\tCtrl+T"),
                                   QStringLiteral("Talk to the program through its serial port"));
    SetKey(terminal, QKeySequence(Qt::CTRL | Qt::Key_T));
    connect(terminal, &QAction::triggered, view, [this] {
        if (CSerialTerminalDialog* t = view->SerialTerminal()) t->Show(true);
    });

    QMenu* tools = bar->addMenu(QStringLiteral("&Tools"));
    QAction* rmb =
        AddCommand(tools, CVelmoraDoc::ID_TOOLS_ADD_RMB_WATCHES, QStringLiteral("&Add Rmb Watches"),
                   QStringLiteral("Search .lst file for rmb statements and add them "
                                  "to the watch."));
    connect(rmb, &QAction::triggered, &doc, [this] { doc.AddRmbWatches(); });
    QAction* logic = AddCommand(tools, ID_TOOLS_LOGIC_ANALYZER, QStringLiteral("&Logic Analyzer"),
                                QStringLiteral("Record port pins and STRB over time."));
    connect(logic, &QAction::triggered, this, [this] {
        if (CLogicAnalyzerDialog* la = view->LogicAnalyzer()) la->Show(true);
    });
    tools->addSeparator();
    QAction* analog = AddCommand(tools, ID_TOOLS_ANALOG_INPUTS, QStringLiteral("A&nalog Inputs..."),
                                 QStringLiteral("Set the analog levels of port E, VRH and VRL"));
    connect(analog, &QAction::triggered, view, [this] {
        if (view->AnalogInputs()) view->AnalogInputs()->Show(true);
    });
    QAction* spi = AddCommand(tools, ID_TOOLS_SPI, QStringLiteral("&SPI..."),
                              QStringLiteral("The bytes the SPI shifts out and in"));
    connect(spi, &QAction::triggered, view, [this] {
        if (view->SpiWindow()) view->SpiWindow()->Show(true);
    });
    QAction* boardAction = AddCommand(tools, ID_TOOLS_BOARD, QStringLiteral("&Board..."),
                                      QStringLiteral("The devices on the board's pins and bus"));
    connect(boardAction, &QAction::triggered, view, [this] {
        if (view->BoardWindow()) view->BoardWindow()->Show(true);
    });

    windowMenu = bar->addMenu(QStringLiteral("&Window"));
    QAction* reset = AddCommand(windowMenu, ID_WINDOW_RESET_LAYOUT, QStringLiteral("&Reset Layout"),
                                QStringLiteral("Dock every window in its first place"));
    connect(reset, &QAction::triggered, this, &CMainFrame::ResetLayout);
    windowMenu->addSeparator();
    // Every window, checked while it is shown.
    connect(windowMenu, &QMenu::aboutToShow, this, &CMainFrame::UpdateWindowList);

    QMenu* help = bar->addMenu(QStringLiteral("&Help"));
    QAction* contents = AddCommand(help, ID_HELP_CONTENTS, QStringLiteral("Contents...\tF1"),
                                   QStringLiteral("The contents of the help"));
    SetKey(contents, QKeySequence(Qt::Key_F1));
    connect(contents, &QAction::triggered, this, [this] {
        if (!guide) guide = new CUserGuideDialog(this);
        guide->show();
        guide->raise();
        guide->activateWindow();
    });
    QAction* about = AddCommand(help, ID_APP_ABOUT, QStringLiteral("&About Velmora..."), QString());
    connect(about, &QAction::triggered, &app, &CVelmoraApp::OnAppAbout);

    // No menu entry: Ctrl+Shift+Alt+Clear.
    QAction* pardix =
        AddCommand(nullptr, CVelmoraDoc::ID_SHOW_PARDIX, QStringLiteral("Show PARDIX"), QString());
    SetKey(pardix, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_Clear));
    addAction(pardix);
    connect(pardix, &QAction::triggered, &doc, [this] { doc.ShowPardix(); });
}

void CMainFrame::BuildStatusBar() {
    QStatusBar* bar = statusBar();
    readyPane = new QLabel(QStringLiteral("The Pardix is ready"), bar);
    readyPane->setObjectName(QStringLiteral("ready"));
    // A long text is cut, never makes the window wider.
    readyPane->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    readyPane->setMinimumWidth(readyPane->fontMetrics().horizontalAdvance(QLatin1Char('0')) * 24);
    bar->addWidget(readyPane, 1);
    resetPane = new QLabel(bar);
    resetPane->setObjectName(QStringLiteral("resets"));
    resetPane->setStyleSheet(QStringLiteral("color: #b00000"));
    resetPane->hide();
    bar->addPermanentWidget(resetPane);
    connect(view, &CHc11View::chipResetsChanged, resetPane, [this](const QString& text) {
        resetPane->setText(text);
        resetPane->setVisible(!text.isEmpty());
    });
    cyclePane = new QLabel(bar);
    cyclePane->setObjectName(QStringLiteral("cycles"));
    cyclePane->setToolTip(QStringLiteral("E-clock cycles the processor has run"));
    cyclePane->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    cyclePane->setMinimumWidth(
        cyclePane->fontMetrics().horizontalAdvance(QStringLiteral("E cycles: 99999999999")) + 10);
    bar->addPermanentWidget(cyclePane);
    runClock = new QTimer(this);
    runClock->setInterval(100);
    connect(runClock, &QTimer::timeout, this, &CMainFrame::ShowCycles);
    ShowCycles();
    // The lock indicators: lit while the lock is on. The state is learnt from
    // the lock keys pressed while the program has the keyboard.
    static const char* const names[3] = {"CAP", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i) {
        auto* pane = new QLabel(QString::fromLatin1(names[i]), bar);
        pane->setObjectName(QString::fromLatin1(names[i]));
        pane->setFrameShape(QFrame::Panel);
        pane->setFrameShadow(QFrame::Sunken);
        pane->setAlignment(Qt::AlignCenter);
        pane->setMinimumWidth(pane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 10);
        pane->setEnabled(false);
        bar->addPermanentWidget(pane);
        indicators[i] = pane;
    }
    QApplication::instance()->installEventFilter(this);
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        // A key event passes the application's filter once for every widget
        // it is offered to; count it once.
        auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (keyEvent == lastKeyEvent && keyEvent->timestamp() == lastKeyTime)
            return QMainWindow::eventFilter(watched, event);
        lastKeyEvent = keyEvent;
        lastKeyTime = keyEvent->timestamp();
        const int key = keyEvent->key();
        const int index = key == Qt::Key_CapsLock     ? 0
                          : key == Qt::Key_NumLock    ? 1
                          : key == Qt::Key_ScrollLock ? 2
                                                      : -1;
        if (index >= 0 && !keyEvent->isAutoRepeat())
            indicators[index]->setEnabled(!indicators[index]->isEnabled());
    }
    return QMainWindow::eventFilter(watched, event);
}

void CMainFrame::ShowCycles() {
    uint64_t cycles = 0;
    {
        CMachineGate::Access access(doc.gate);
        cycles = doc.cycles.Get(access).Now(access.Cpu());
    }
    cyclePane->setText(QStringLiteral("E cycles: %1").arg(cycles));
}

void CMainFrame::RunStateChanged() {
    if (!view->ShowsRunning()) return;  // the stop is told with its PC
    readyPane->setText(QStringLiteral("Running"));
    runClock->start();
}

void CMainFrame::Stopped(uint16_t pc) {
    runClock->stop();
    ShowStop(pc, int32_t(pc) == doc.breakpoint.load() ? QStringLiteral("breakpoint") : QString());
}

void CMainFrame::ShowStop(uint16_t pc, const QString& why) {
    const QString where = doc.Where(pc);
    readyPane->setText(why.isEmpty() ? QStringLiteral("Stopped at %1").arg(where)
                                     : QStringLiteral("Stopped at %1 (%2)").arg(where, why));
    ShowCycles();
}

void CMainFrame::UpdateTitle() {
    setWindowTitle(doc.Title() + QStringLiteral(" - ") + kAppTitle);
}

void CMainFrame::UpdateCommands() {
    const bool stopped = !doc.IsRunning();
    for (int id : {int(CVelmoraDoc::ID_SIMULATOR_STEP), int(CVelmoraDoc::ID_FILE_OPEN),
                   int(CVelmoraDoc::ID_FILE_CLOSE)})
        actions.value(id)->setEnabled(stopped);
    if (stopped && !doc.StopText().isEmpty()) statusBar()->showMessage(doc.StopText());
}

void CMainFrame::UpdateRecentFiles(const QStringList& files) {
    for (QAction* action : recentActions) {
        fileMenu->removeAction(action);
        action->deleteLater();
    }
    recentActions.clear();
    recentPlaceholder->setVisible(files.isEmpty());
    for (int i = 0; i < files.size(); ++i) {
        const QString path = files[i];
        auto* action = new QAction(
            QStringLiteral("&%1 %2").arg(i + 1).arg(QDir::toNativeSeparators(path)), this);
        action->setProperty("id", ID_FILE_MRU_FILE1 + i);
        action->setStatusTip(QStringLiteral("Open this document"));
        connect(action, &QAction::triggered, &app, [this, path] { app.OpenDocumentFile(path); });
        fileMenu->insertAction(recentSeparator, action);
        recentActions.append(action);
    }
}

void CMainFrame::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void CMainFrame::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    if (paths.isEmpty()) return;
    event->acceptProposedAction();
    activateWindow();
    for (const QString& path : paths)
        app.OpenDocumentFile(path);
}
