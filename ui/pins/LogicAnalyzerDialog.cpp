// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/LogicAnalyzerDialog.h"

#include <QComboBox>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QVBoxLayout>

#include "core/Hc11Cpu.h"
#include "periph/Sci.h"
#include "ui/pins/LogicView.h"

// The recorder keeps the processor, which it only uses with the machine held:
// from its observers inside a step, and here under the gate.
CLogicAnalyzerDialog::CLogicAnalyzerDialog(CMachineGate& gate_, QWidget* parent)
    : CModelessWindow(parent), gate(gate_), recorder(CMachineGate::Access(gate_).Cpu()) {
    setWindowTitle(QStringLiteral("Logic Analyzer"));
    {
        // Nothing is followed until the window is shown.
        CMachineGate::Access access(gate);
        recorder.Follow(0);
    }

    signalList = new QListWidget(this);
    for (int i = 0; i < CLogicRecorder::kSignals; ++i) {
        auto* item =
            new QListWidgetItem(QString::fromStdString(CLogicRecorder::SignalName(i)), signalList);
        item->setFlags(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled);
        // Port A and STRB to begin with.
        item->setCheckState(i < 8 || i == CLogicRecorder::kSignals - 1 ? Qt::Checked
                                                                       : Qt::Unchecked);
    }
    signalList->setFixedWidth(signalList->fontMetrics().horizontalAdvance(QStringLiteral("STRB")) +
                              60);
    connect(signalList, &QListWidget::itemChanged, this, [this] {
        if (!updatingControls) Restart();
    });

    view = new CLogicView(capture, this);
    view->SetSerialDecoder(kRxd, &serial[0]);
    view->SetSerialDecoder(kTxd, &serial[1]);
    connect(view, &CLogicView::cursorsChanged, this,
            [this] { cursorLabel->setText(view->CursorText()); });

    capacityBox = new QSpinBox(this);
    capacityBox->setRange(1000, 10000000);
    capacityBox->setSingleStep(10000);
    capacityBox->setValue(100000);
    capacityBox->setSuffix(QStringLiteral(" changes"));
    connect(capacityBox, &QSpinBox::valueChanged, this, [this] {
        if (!updatingControls) Restart();
    });

    triggerSignal = new QComboBox(this);
    triggerSignal->addItem(QStringLiteral("None"));
    for (int i = 0; i < CLogicRecorder::kSignals; ++i)
        triggerSignal->addItem(QString::fromStdString(CLogicRecorder::SignalName(i)));
    triggerEdge = new QComboBox(this);
    triggerEdge->addItems({QStringLiteral("Rising"), QStringLiteral("Falling")});
    triggerAction = new QComboBox(this);
    triggerAction->addItems({QStringLiteral("Starts capture"), QStringLiteral("Stops capture")});
    for (QComboBox* box : {triggerSignal, triggerEdge, triggerAction})
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (!updatingControls) TriggerChosen();
        });

    clearButton = new QPushButton(QStringLiteral("Clear"), this);
    exportButton = new QPushButton(QStringLiteral("Export VCD..."), this);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    for (QPushButton* b : {clearButton, exportButton, closeButton})
        b->setAutoDefault(false);
    connect(clearButton, &QPushButton::clicked, this, [this] { Restart(); });
    connect(exportButton, &QPushButton::clicked, this, [this] {
        const QString path = chooseExportFile ? chooseExportFile() : QString();
        if (!path.isEmpty()) ExportVcd(path);
    });
    connect(closeButton, &QPushButton::clicked, this, &CLogicAnalyzerDialog::CloseWindow);

    statusLabel = new QLabel(this);
    cursorLabel = new QLabel(this);
    cursorLabel->setText(QStringLiteral("Click: cursor A, right click: cursor B"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(new QLabel(QStringLiteral("Keep"), this));
    controls->addWidget(capacityBox);
    controls->addSpacing(12);
    controls->addWidget(new QLabel(QStringLiteral("Trigger"), this));
    controls->addWidget(triggerSignal);
    controls->addWidget(triggerEdge);
    controls->addWidget(triggerAction);
    controls->addStretch(1);
    auto* middle = new QHBoxLayout;
    middle->addWidget(signalList);
    middle->addWidget(view, 1);
    // The buttons beside the status, so that a narrow dock still shows all.
    auto* bottom = new QHBoxLayout;
    auto* texts = new QVBoxLayout;
    for (QLabel* label : {cursorLabel, statusLabel}) {
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        texts->addWidget(label);
    }
    bottom->addLayout(texts, 1);
    bottom->addWidget(clearButton);
    bottom->addWidget(exportButton);
    bottom->addWidget(closeButton);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addLayout(middle, 1);
    layout->addLayout(bottom);

    chooseExportFile = [this] {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Export VCD"), QString(),
                                            QStringLiteral("Value change dumps (*.vcd)"));
    };
    showMessage = [this](const QString& text) {
        QMessageBox::warning(this, QStringLiteral("Logic Analyzer"), text);
    };

    timer = new QTimer(this);
    timer->setInterval(100);
    connect(timer, &QTimer::timeout, this, &CLogicAnalyzerDialog::Refresh);
    UpdateRows();
    resize(900, 460);
}

CLogicAnalyzerDialog::~CLogicAnalyzerDialog() {
    CMachineGate::Access access(gate);
    recorder.Follow(0);
}

void CLogicAnalyzerDialog::OnShow() {
    // Already recording: the menu command only brings the window forward.
    if (recording) return;
    recording = true;
    Restart();
    timer->start();
}

void CLogicAnalyzerDialog::OnHide() {
    recording = false;
    timer->stop();
    CMachineGate::Access access(gate);
    recorder.Follow(0);
}

uint64_t CLogicAnalyzerDialog::Signals() const {
    uint64_t mask = 0;
    for (int i = 0; i < signalList->count(); ++i)
        if (signalList->item(i)->checkState() == Qt::Checked) mask |= uint64_t(1) << i;
    return mask;
}

void CLogicAnalyzerDialog::SetSignals(uint64_t mask) {
    updatingControls = true;
    for (int i = 0; i < signalList->count(); ++i)
        signalList->item(i)->setCheckState(mask >> i & 1 ? Qt::Checked : Qt::Unchecked);
    updatingControls = false;
    Restart();
}

void CLogicAnalyzerDialog::SetCapacity(int changes) {
    capacityBox->setValue(changes);  // restarts
}

void CLogicAnalyzerDialog::SetTrigger(const SLogicTrigger& t) {
    updatingControls = true;
    triggerSignal->setCurrentIndex(t.action == SLogicTrigger::Action::None ? 0 : t.signal + 1);
    triggerEdge->setCurrentIndex(t.rising ? 0 : 1);
    triggerAction->setCurrentIndex(t.action == SLogicTrigger::Action::Stop ? 1 : 0);
    updatingControls = false;
    TriggerChosen();
}

void CLogicAnalyzerDialog::TriggerChosen() {
    SLogicTrigger t;
    if (triggerSignal->currentIndex() > 0) {
        t.signal = triggerSignal->currentIndex() - 1;
        t.rising = triggerEdge->currentIndex() == 0;
        t.action = triggerAction->currentIndex() == 1 ? SLogicTrigger::Action::Stop
                                                      : SLogicTrigger::Action::Start;
    }
    {
        CMachineGate::Access access(gate);
        recorder.SetTrigger(t);
    }
    Refresh();
}

void CLogicAnalyzerDialog::Restart() {
    {
        CMachineGate::Access access(gate);
        if (recorder.Capacity() != size_t(capacityBox->value()))
            recorder.SetCapacity(size_t(capacityBox->value()));
        recorder.Follow(recording ? Signals() : 0);
    }
    readGeneration = ~uint64_t(0);  // the next refresh starts over
    UpdateRows();
    Refresh();
}

void CLogicAnalyzerDialog::NewProgram() {
    exported.clear();
    view->SetCursors(std::nullopt, std::nullopt);
    Restart();
    view->ShowEnd();
}

void CLogicAnalyzerDialog::UpdateRows() {
    std::vector<int> rows;
    const uint64_t mask = Signals();
    for (int i = 0; i < CLogicRecorder::kSignals; ++i)
        if (mask >> i & 1) rows.push_back(i);
    view->SetRows(rows);
}

void CLogicAnalyzerDialog::Refresh() {
    // Under the gate only what must be: the raw stores are copied in one go
    // and expanded afterwards.
    stores.clear();
    uint64_t lost = 0, now = 0, start = 0;
    bool restart = false;
    std::array<uint8_t, CLogicRecorder::kSignals> levels{};
    uint64_t following = 0;
    uint32_t bitTime = 0;
    bool nineBits = false;
    {
        CMachineGate::Access access(gate);
        bitTime = access.Cpu().Unit<CSci>().BitTime();
        nineBits = access.Cpu().Unit<CSci>().Control1() & SciBits::M;
        now = recorder.Now();  // first: it may start over after a reset
        if (recorder.Generation() != readGeneration) {
            restart = true;
            readGeneration = recorder.Generation();
            readCount = 0;
        }
        readCount = recorder.DrainStores(readCount, stores, &lost);
        if (restart || lost) {
            // Start over, or the recorder's ring went round: what it kept has
            // been taken (from its oldest store on); the levels where it
            // starts come with it.
            levels = recorder.StartLevels();
            start = recorder.StartCycle();
            following = recorder.Following();
        }
        inUse = recorder.InUse() & Signals();
    }
    if (restart)
        capture.Reset(following, levels, start, size_t(capacityBox->value()));
    else if (lost)
        capture.Rebase(levels, start);
    capture.AddLost(lost);
    events.clear();
    CLogicRecorder::Expand(stores, events);
    capture.Append(events, now);
    for (int i = 0; i < 2; ++i) {
        CSerialDecoder& d = serial[size_t(i)];
        if (restart || lost) d.Reset();
        d.SetFormat(bitTime, nineBits ? 9 : 8);
        d.Update(capture, i == 0 ? kRxd : kTxd);
    }
    view->CaptureChanged();
    statusLabel->setText(StatusText());
}

QString CLogicAnalyzerDialog::StatusText() const {
    QString state;
    if (!recording)
        state = QStringLiteral("Not recording");
    else if (!recorder.Recording())
        state = recorder.Triggered() ? QStringLiteral("Stopped by the trigger")
                                     : QStringLiteral("Waiting for the trigger");
    else
        state = QStringLiteral("Recording");
    QString text = QStringLiteral("%1: %2 changes kept").arg(state).arg(capture.Size());
    if (!exported.isEmpty()) text += QStringLiteral("; ") + exported;
    if (capture.Lost()) text += QStringLiteral(", %1 older ones dropped").arg(capture.Lost());
    if (inUse) {
        QStringList names;
        for (int i = 0; i < CLogicRecorder::kSignals; ++i)
            if (inUse >> i & 1) names << QString::fromStdString(CLogicRecorder::SignalName(i));
        text += QStringLiteral("; followed by another window, not recorded: ") +
                names.join(QStringLiteral(", "));
    }
    return text;
}

QString CLogicAnalyzerDialog::CursorText() const {
    return view->CursorText();
}

bool CLogicAnalyzerDialog::ExportVcd(const QString& path) {
    QFile file(path);
    const std::string text = capture.Vcd(QDateTime::currentDateTimeUtc()
                                             .toString(QStringLiteral("yyyy-MM-dd hh:mm:ss 'UTC'"))
                                             .toStdString(),
                                         "velmora logic analyzer");
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        file.write(text.data(), qint64(text.size())) != qint64(text.size()) || !file.flush()) {
        if (showMessage)
            showMessage(QStringLiteral("Cannot write %1.\n%2").arg(path, file.errorString()));
        return false;
    }
    file.close();
    if (file.error() != QFile::NoError) {
        if (showMessage)
            showMessage(QStringLiteral("Cannot write %1.\n%2").arg(path, file.errorString()));
        return false;
    }
    // Said in the status line until the next export or a new capture.
    exported = QStringLiteral("%1 changes exported to %2")
                   .arg(capture.Size())
                   .arg(QFileInfo(path).fileName());
    statusLabel->setText(StatusText());
    return true;
}
