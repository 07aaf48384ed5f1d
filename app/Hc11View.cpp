// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/Hc11View.h"

#include <QEvent>
#include <cctype>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QTimer>

#include "app/ButtonImages.h"
#include "ui/DialogUnits.h"
#include "app/VelmoraDoc.h"
#include "core/LoadFlow.h"
#include "ui/pins/AnalogInputsDialog.h"
#include "ui/board/BoardDialog.h"
#include "ui/pins/CharDisplayDialog.h"
#include "ui/pins/SerialTerminalDialog.h"
#include "ui/pins/PinScopeDialog.h"
#include "ui/pins/PortDialog.h"
#include "ui/pins/SpiDialog.h"
#include "ui/pins/LogicAnalyzerDialog.h"
#include "ui/CodeViewDialog.h"
#include "ui/McuDialog.h"
#include "ui/MemoryDialog.h"
#include "ui/MemoryWatchDialog.h"
#include "ui/RegisterWatchDialog.h"

namespace {

// Port windows: the first one 400 pixels to the right of its default place,
// each further one 105 pixels lower, and those after Port C lower again by
// the height of its strobe A row.
constexpr int kPortOffsetX = 400;
constexpr int kPortStepY = 105;

}  // namespace

CHc11View::CHc11View(CVelmoraDoc& doc_, QWidget* parent)
    : QWidget(parent),
      doc(doc_),
      stepImage(ButtonImages::WalkingFigure()),
      stoppedImage(ButtonImages::Lamp(false)),
      runningImage(ButtonImages::Lamp(true)) {
    setProperty("id", IDD);
    BuildForm();
    connect(&doc, &CVelmoraDoc::stopped, this, &CHc11View::FollowMachine);
    connect(&doc, &CVelmoraDoc::stepped, this, &CHc11View::FollowMachine);
    connect(&doc, &CVelmoraDoc::loaded, this, &CHc11View::ProgramLoaded);
    // While a run goes on the shown windows read the machine ten times a
    // second, each through one turn of the gate.
    liveClock = new QTimer(this);
    liveClock->setInterval(kLiveIntervalMs);
    connect(liveClock, &QTimer::timeout, this, &CHc11View::Refresh);
}

CHc11View::~CHc11View() {
    if (doc.View() == this) doc.SetView(nullptr);
}

QPushButton* CHc11View::AddButton(int id, const QString& caption, int x, int y, int w, int h) {
    const CDialogUnits du(font());
    auto* button = new QPushButton(caption, this);
    button->setProperty("id", id);
    button->setObjectName(QStringLiteral("IDC_%1").arg(id));
    button->setAccessibleName(caption);
    button->setGeometry(du.Rect(x, y, w, h));
    return button;
}

void CHc11View::BuildForm() {
    const CDialogUnits du(font());
    formSize = QSize(du.X(191), du.Y(116));

    connect(AddButton(IDC_CPU, QStringLiteral("M68HC11 CPU"), 7, 7, 57, 52), &QPushButton::clicked,
            this, [this] {
                if (mcu) mcu->Show(true);
            });
    connect(AddButton(IDC_BROWSE_MEM, QStringLiteral("Browse Mem."), 7, 61, 57, 15),
            &QPushButton::clicked, this, [this] {
                if (memoryWindow) memoryWindow->Show(true);
            });
    connect(AddButton(IDC_MEMORY_WATCH, QStringLiteral("Memory Watch"), 7, 79, 57, 15),
            &QPushButton::clicked, this, [this] {
                if (memoryWatch) memoryWatch->Show(true);
            });
    connect(AddButton(IDC_VIEW_CODE, QStringLiteral("View Code"), 7, 97, 57, 15),
            &QPushButton::clicked, this, [this] {
                if (codeView) codeView->Show(true);
            });

    irqButton = AddButton(IDC_IRQ, QStringLiteral("IRQ"), 68, 7, 28, 15);
    irqButton->setCheckable(true);
    irqButton->setToolTip(QStringLiteral("Pressed in, the IRQ line is held low"));
    connect(irqButton, &QPushButton::toggled, this, [this](bool in) {
        // Pressed in holds the line low.
        CMachineGate::Access access(doc.gate);
        access.Cpu().SetIrqLine(!in);
    });
    xirqButton = AddButton(IDC_XIRQ, QStringLiteral("XIRQ"), 68, 25, 28, 15);
    xirqButton->setCheckable(true);
    xirqButton->setToolTip(QStringLiteral("Pressed in, the XIRQ line is held low"));
    connect(xirqButton, &QPushButton::toggled, this, [this](bool in) {
        CMachineGate::Access access(doc.gate);
        access.Cpu().SetXirqLine(!in);
    });
    connect(AddButton(IDC_RESET, QStringLiteral("Reset"), 68, 43, 28, 15), &QPushButton::clicked,
            this, &CHc11View::ResetClicked);

    runButton = AddButton(IDC_RUN, QStringLiteral("RUN"), 99, 7, 25, 25);
    runButton->setText(QString());
    runButton->setIconSize(QSize(32, 32));
    runButton->setToolTip(QStringLiteral("Run the program, or stop it (F11)"));
    connect(runButton, &QPushButton::clicked, this, &CHc11View::RunClicked);
    stepButton = AddButton(IDC_STEP, QStringLiteral("STEP"), 99, 33, 25, 25);
    stepButton->setText(QString());
    stepButton->setIconSize(QSize(34, 37));
    stepButton->setToolTip(QStringLiteral("Step through one instruction (F10)"));
    connect(stepButton, &QPushButton::clicked, this, &CHc11View::StepClicked);

    connect(AddButton(IDC_REGISTERS, QStringLiteral("Registers"), 67, 61, 57, 15),
            &QPushButton::clicked, this, [this] {
                if (registerWatch) registerWatch->Show(true);
            });
    connect(AddButton(IDC_DISPLAY, QStringLiteral("Display"), 67, 79, 57, 15),
            &QPushButton::clicked, this, [this] {
                if (charDisplay) charDisplay->Show(true);
            });

    auto* breakLabel = new QLabel(QStringLiteral("Break"), this);
    breakLabel->setGeometry(du.Rect(67, 97, 21, 8));
    auto* pointLabel = new QLabel(QStringLiteral("Point"), this);
    pointLabel->setGeometry(du.Rect(67, 105, 21, 8));
    breakpointEdit = new QLineEdit(this);
    breakpointEdit->setProperty("id", IDC_BREAKPOINT);
    breakpointEdit->setObjectName(QStringLiteral("IDC_%1").arg(IDC_BREAKPOINT));
    breakpointEdit->setAccessibleName(QStringLiteral("Break Point"));
    breakpointEdit->setMaxLength(4);
    breakpointEdit->setGeometry(du.Rect(88, 97, 35, 15));
    breakpointEdit->setToolTip(QStringLiteral("Breakpoint address (hexadecimal); empty: none"));
    connect(breakpointEdit, &QLineEdit::textChanged, this, &CHc11View::BreakpointEdited);

    const struct {
        int id;
        const char* caption;
        int y;
    } portButtons[] = {{IDC_PORT_A, "Port A", 7},
                       {IDC_PORT_B, "Port B", 25},
                       {IDC_PORT_C, "Port C", 43},
                       {IDC_PORT_D, "Port D", 61},
                       {IDC_PORT_E, "Port E", 79}};
    for (int i = 0; i < 5; ++i) {
        connect(AddButton(portButtons[i].id, QString::fromLatin1(portButtons[i].caption), 127,
                          portButtons[i].y, 57, 15),
                &QPushButton::clicked, this, [this, i] {
                    if (ports[size_t(i)]) ports[size_t(i)]->Show(true);
                });
    }
    connect(AddButton(IDC_PIN_SCOPE, QStringLiteral("Pin Scope"), 127, 97, 57, 15),
            &QPushButton::clicked, this, [this] {
                if (pinScope) pinScope->Show(true);
            });
    setMinimumSize(formSize);
}

QSize CHc11View::sizeHint() const {
    return formSize;
}

QWidget* CHc11View::Control(int id) const {
    for (QWidget* child : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->property("id").toInt() == id && !child->isWindow()) return child;
    return nullptr;
}

QPushButton* CHc11View::Button(int id) const {
    return qobject_cast<QPushButton*>(Control(id));
}

QString CHc11View::breakpointText() const {
    return breakpointEdit->text();
}

void CHc11View::InitialUpdate() {
    doc.SetView(this);
    // A new program: the status tells of its own chip resets only.
    {
        CMachineGate::Access access(doc.gate);
        shownChipResets = resetBaseline = access.Cpu().chipResets;
    }
    if (!chipResetText.isEmpty()) {
        chipResetText.clear();
        emit chipResetsChanged(chipResetText);
    }
    if (ports[0]) return;
    CreateWindows();
}

void CHc11View::CreateWindows() {
    CMachineGate& gate = doc.gate;
    // Every window is a top-level window owned by the panel; its default
    // place is the panel's top-left corner on the screen.
    const QPoint origin = mapToGlobal(QPoint(0, 0));
    static const char* const titles[5] = {"Port A", "Port B", "Port C", "Port D", "Port E"};
    int extra = 0;
    for (int i = 0; i < 5; ++i) {
        auto* port = new CPortDialog(i, QString::fromLatin1(titles[i]), gate, this);
        if (i == 2) {
            const int plain = port->sizeHint().height();
            port->AddStrobeA();
            extra = port->sizeHint().height() - plain;
        }
        port->move(origin + QPoint(kPortOffsetX, i * kPortStepY + (i > 2 ? extra : 0)));
        port->Show(false);
        ports[size_t(i)] = port;
    }
    memoryWatch = new CMemoryWatchDialog(gate, this);
    memoryWatch->Show(false);
    registerWatch = new CRegisterWatchDialog(gate, this);
    registerWatch->Show(false);
    mcu = new CMcuDialog(gate, this);
    mcu->Show(false);
    pinScope = new CPinScopeDialog(gate, this);
    pinScope->Show(false);

    stepButton->setIcon(stepImage);
    runButton->setIcon(stoppedImage);
    showsRunning = false;

    charDisplay = new CCharDisplayDialog(gate, this);
    charDisplay->Show(false);
    memoryWindow = new CMemoryDialog(gate, this);
    memoryWindow->Show(false);
    codeView = new CCodeViewDialog(this);
    connect(codeView, &CCodeViewDialog::listingLoaded, this,
            [this] { codeView->ShowProgramCounter(CurrentPc()); });
    codeView->Show(false);
    serialTerminal = new CSerialTerminalDialog(gate, this);
    serialTerminal->Show(false);
    logicAnalyzer = new CLogicAnalyzerDialog(gate, this);
    logicAnalyzer->Show(false);
    analogInputs = new CAnalogInputsDialog(gate, this);
    analogInputs->move(origin + QPoint(kPortOffsetX, 0));
    analogInputs->Show(false);
    spiWindow = new CSpiDialog(gate, this);
    spiWindow->countOffset = [this](const CMachineGate::Access& access) {
        return doc.cycles.Get(access).Of(0);  // Of(t) is t + Of(0)
    };
    spiWindow->Show(false);
    boardWindow = new CBoardDialog(gate, doc.devices, this);
    boardWindow->Show(false);
    connect(&doc, &CVelmoraDoc::loaded, boardWindow, &CBoardDialog::DevicesChanged);
    resetPoll = new QTimer(this);
    resetPoll->setInterval(200);
    connect(resetPoll, &QTimer::timeout, this, &CHc11View::UpdateChipResets);
    emit windowsCreated();
}

void CHc11View::UpdateChipResets() {
    uint32_t resets;
    ResetCause cause;
    {
        CMachineGate::Access access(doc.gate);
        const CHc11Cpu& cpu = access.Cpu();
        resets = cpu.chipResets;
        cause = cpu.lastResetCause;
    }
    if (resets == shownChipResets) return;
    shownChipResets = resets;
    resets -= resetBaseline;
    chipResetText = QStringLiteral("%1 (%2 chip reset%3)")
                        .arg(cause == ResetCause::Cop ? QStringLiteral("COP failure reset")
                                                      : QStringLiteral("Clock monitor reset"))
                        .arg(resets)
                        .arg(resets == 1 ? QString() : QStringLiteral("s"));
    emit chipResetsChanged(chipResetText);
}

void CHc11View::Refresh() {
    if (resetPoll) UpdateChipResets();
    if (memoryWatch && memoryWatch->IsShown()) memoryWatch->Refresh();
    if (registerWatch && registerWatch->IsShown()) registerWatch->Refresh();
    if (mcu && mcu->IsShown()) mcu->Refresh();
    if (memoryWindow && memoryWindow->IsShown()) memoryWindow->Refresh();
    emit refreshed();
}

void CHc11View::FollowMachine(uint16_t pc) {
    if (codeView) codeView->ShowProgramCounter(pc);
    Refresh();
}

void CHc11View::RunClicked() {
    if (doc.IsRunning()) {
        // The worker leaves its loop and its notification restores the panel.
        doc.running = 0;
        return;
    }
    runButton->setIcon(runningImage);
    showsRunning = true;
    stepButton->setEnabled(false);
    breakpointEdit->setEnabled(false);
    doc.StartRun();
    if (resetPoll) resetPoll->start();
    liveClock->start();
    emit runStateChanged();
}

void CHc11View::StepClicked() {
    doc.StepOnce();
}

void CHc11View::ResetClicked() {
    if (!doc.ResetMachine()) return;
    FollowMachine(CurrentPc());
    emit machineReset();
}

uint16_t CHc11View::CurrentPc() const {
    CMachineGate::Access access(doc.gate);
    return access.Cpu().PC;
}

void CHc11View::ProgramLoaded(const QString& path) {
    // A clean load has cleared the breakpoint: the field says so.
    if (doc.breakpoint.load() < 0 && !breakpointEdit->text().isEmpty()) breakpointEdit->clear();
    if (codeView) {
        codeView->ProgramLoaded(path);
        // An ELF executable with a line table is followed in its source.
        if (doc.lines.Empty())
            codeView->ForgetSource();
        else
            codeView->ShowSource(doc.lines);
    }
    // Nothing of the program before: its terminal text, its capture.
    if (serialTerminal) serialTerminal->Clear();
    if (logicAnalyzer) logicAnalyzer->NewProgram();
    FollowMachine(CurrentPc());
}

void CHc11View::RunEnded() {
    if (resetPoll) resetPoll->stop();
    liveClock->stop();
    doc.StopRun();
    runButton->setIcon(stoppedImage);
    showsRunning = false;
    stepButton->setEnabled(true);
    breakpointEdit->setEnabled(true);
    emit runStateChanged();
}

bool CHc11View::event(QEvent* e) {
    if (e->type() == QEvent::Type(CVelmoraDoc::kRunEndedEvent)) {
        RunEnded();
        return true;
    }
    return QWidget::event(e);
}

void CHc11View::BreakpointEdited(const QString& text) {
    int32_t address = -1;
    // Read as hexadecimal; text that does not start with a digit means none.
    if (!text.isEmpty() && std::isxdigit(static_cast<unsigned char>(text.front().toLatin1()))) {
        const std::optional<uint16_t> value = LoadFlow::ParseHex16(text.toStdString());
        if (value) address = int32_t(*value);
    }
    doc.breakpoint = address;
    // Text that sets no breakpoint is shown as such.
    const bool unread = address < 0 && !text.isEmpty();
    QPalette palette = breakpointEdit->palette();
    palette.setColor(QPalette::Text,
                     unread ? QColor(Qt::red) : this->palette().color(QPalette::Text));
    breakpointEdit->setPalette(palette);
    breakpointEdit->setToolTip(
        unread ? QStringLiteral("No breakpoint: \"%1\" is not a hexadecimal address").arg(text)
        : address < 0
            ? QStringLiteral("Breakpoint address (hexadecimal); empty: none")
            : QStringLiteral("Runs stop before the instruction at %1")
                  .arg(QStringLiteral("%1").arg(address, 4, 16, QLatin1Char('0')).toUpper()));
}
