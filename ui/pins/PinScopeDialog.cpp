// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/PinScopeDialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>

#include "ui/pins/ChoosePinDialog.h"
#include "ui/pins/RepaintRequest.h"

CScopeView::CScopeView(const CScopeTrace& trace_, QWidget* parent) : QFrame(parent), trace(trace_) {
    setFrameStyle(QFrame::Box | QFrame::Plain);
    setLineWidth(1);
    const QSize size = trace.Image().size();
    setFixedSize(size.width() + 2 * frameWidth(), size.height() + 2 * frameWidth());
}

void CScopeView::paintEvent(QPaintEvent* event) {
    QFrame::paintEvent(event);
    QPainter p(this);
    p.drawImage(contentsRect().topLeft(), trace.Image());
}

namespace {

QLineEdit* ReadOnlyBox(QWidget* parent) {
    auto* box = new QLineEdit(parent);
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

}  // namespace

CPinScopeDialog::CPinScopeDialog(CMachineGate& gate_, QWidget* parent)
    : CModelessWindow(parent), gate(gate_), trace(kAreaWidth, kAreaHeight) {
    setWindowTitle(QStringLiteral("Pin Scope (beta version)"));
    repaint = new CRepaintRequest(this, [this] { return Redraw(); });

    view = new CScopeView(trace, this);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &CPinScopeDialog::CloseWindow);
    attachButton = new QPushButton(QStringLiteral("Attach"), this);
    attachButton->setAutoDefault(false);
    connect(attachButton, &QPushButton::clicked, this, &CPinScopeDialog::AttachClicked);
    pinLabel = ReadOnlyBox(this);
    pinLabel->setMinimumWidth(
        pinLabel->fontMetrics().horizontalAdvance(QStringLiteral("PORTA pin 0")) + 14);

    slider = new QSlider(Qt::Horizontal, this);
    slider->setRange(CScopeSweep::kSliderMin, CScopeSweep::kSliderMax);
    slider->setTickInterval(1000);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setPageStep(1000);
    connect(slider, &QSlider::valueChanged, this, [this](int v) {
        CMachineGate::Access access(gate);
        sliderPos.value.store(v, std::memory_order_relaxed);
        sweep.SliderMoved();
    });
    slider->setValue(CScopeSweep::kSliderMin +
                     (CScopeSweep::kSliderMax - CScopeSweep::kSliderMin) / 4);

    periodBox = ReadOnlyBox(this);
    freqBox = ReadOnlyBox(this);
    dutyBox = ReadOnlyBox(this);
    windowSizeBox = ReadOnlyBox(this);

    auto* side = new QVBoxLayout;
    side->addWidget(closeButton);
    side->addWidget(attachButton);
    side->addWidget(pinLabel);
    side->addStretch(1);
    auto* top = new QHBoxLayout;
    top->addWidget(view, 0, Qt::AlignTop);
    top->addLayout(side);

    auto* figures = new QGridLayout;
    static const char* const kCaptions[4] = {"Period", "Freq.", "Duty Cycle", "Window Size"};
    QLineEdit* const boxes[4] = {periodBox, freqBox, dutyBox, windowSizeBox};
    for (int i = 0; i < 4; ++i) {
        figures->addWidget(new QLabel(QString::fromLatin1(kCaptions[i]), this), 0, i);
        figures->addWidget(boxes[i], 1, i);
    }

    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addLayout(top);
    column->addWidget(slider);
    column->addLayout(figures);

    sweep.Initialise();
}

CPinScopeDialog::~CPinScopeDialog() {
    if (attached) {
        CMachineGate::Access access(gate);
        if (attachedPort->PinObserver(attachedPin) == this)
            attachedPort->ClearPinObserver(attachedPin);
    }
}

void CPinScopeDialog::OnShow() {
    repaint->Flush();
}

void CPinScopeDialog::PinChanged(uint8_t level) {
    const uint32_t cycle = observed->cycleCount;
    meter.Sample(cycle, level);
    if (!sweep.Skip(cycle, level)) [[unlikely]] {
        SampleAndDraw(cycle, level);
        return;
    }
    repaint->Request();
}

void CPinScopeDialog::SampleAndDraw(uint32_t cycle, uint8_t level) {
    if (const auto step =
            sweep.Sample(cycle, level, sliderPos.value.load(std::memory_order_relaxed)))
        ring.Push(step->Pack());
    repaint->Request();
}

void CPinScopeDialog::AttachClicked() {
    if (attached) {
        Detach();
        return;
    }
    CChoosePinDialog choose(this);
    if (choose.exec() != QDialog::Accepted) return;
    Attach(choose.PortIndex(), choose.PinIndex());
}

void CPinScopeDialog::Attach(int portIndex, int pin) {
    if (attached) Detach();
    portIndex = portIndex < 0 ? 0 : portIndex > 3 ? 3 : portIndex;
    pin &= 7;
    {
        CMachineGate::Access access(gate);
        // Steps of an earlier attachment are drawn before the area is
        // cleared.
        DrawSteps();
        trace.FillBlack();
        CHc11Cpu& cpu = access.Cpu();
        sweep.SetLastSampleCycle(cpu.cycleCount);
        CPort& port = cpu.io.Port(portIndex);
        observed = &cpu;
        meter.Reset(port.PinLevel(pin));
        port.SetPinObserver(pin, this);
        attachedPort = &port;
        attachedPin = pin;
    }
    attached = true;
    attachButton->setText(QStringLiteral("Unattach"));
    pinLabel->setText(QStringLiteral("PORT%1 pin %2").arg(QChar('A' + portIndex)).arg(pin));
    repaint->Flush();
}

void CPinScopeDialog::Detach() {
    if (!attached) return;
    {
        CMachineGate::Access access(gate);
        if (attachedPort->PinObserver(attachedPin) == this)
            attachedPort->ClearPinObserver(attachedPin);
    }
    attached = false;
    observed = nullptr;
    attachedPort = nullptr;
    attachedPin = -1;
    attachButton->setText(QStringLiteral("Attach"));
    pinLabel->setText(QStringLiteral("Unattached"));
    repaint->Flush();
}

void CPinScopeDialog::OnClosed() {
    Detach();
}

void CPinScopeDialog::Refresh() {
    repaint->Flush();
}

bool CPinScopeDialog::DrawSteps() {
    const size_t steps =
        ring.Drain([this](uint64_t step) { trace.Draw(CScopeSweep::Step::Unpack(step)); });
    trace.Finish();
    if (steps == 0) return false;
    view->update();
    return true;
}

bool CPinScopeDialog::Redraw() {
    bool changed = DrawSteps();
    const auto setText = [&changed](QLineEdit* box, const QString& text) {
        if (box->text() == text) return;
        box->setText(text);
        changed = true;
    };
    const int scaledPos = sweep.ScaledSliderPos();
    const double kiloCycles =
        scaledPos < 0 ? -1 : CScopeSweep::WindowKiloCycles(kAreaWidth, scaledPos);
    setText(windowSizeBox,
            kiloCycles < 0 ? QString() : QString::asprintf("%.1fk clocks", kiloCycles));
    const CScopeMeter::Figures f = meter.Read();
    setText(periodBox,
            f.hasPeriod ? QString::asprintf("%.4fs", f.periodCycles * 0.0000005) : QString());
    if (f.hasDuty) {
        setText(dutyBox,
                QString::asprintf("%.2f%%", double(f.dutyHighCycles) / f.dutyPeriodCycles * 100));
        setText(freqBox, QString::asprintf("%.3fHz", 2000000.0 / f.dutyPeriodCycles));
    } else {
        setText(dutyBox, QString());
        setText(freqBox, QString());
    }
    return changed;
}

QString CPinScopeDialog::PinLabelText() const {
    return pinLabel->text();
}
QString CPinScopeDialog::PeriodText() const {
    return periodBox->text();
}
QString CPinScopeDialog::FreqText() const {
    return freqBox->text();
}
QString CPinScopeDialog::DutyText() const {
    return dutyBox->text();
}
QString CPinScopeDialog::WindowSizeText() const {
    return windowSizeBox->text();
}
