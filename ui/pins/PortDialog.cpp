// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/PortDialog.h"

#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadialGradient>
#include <QVBoxLayout>

#include "ui/pins/RepaintRequest.h"

namespace {

constexpr int kLampWidth = 24;
constexpr int kLampHeight = 14;
constexpr int kButtonWidth = 32;
constexpr int kButtonHeight = 20;

const char* const kPinNumbers =
    "   7        6        5        4        3        2        1        0";

QPixmap DrawLamp(bool lit) {
    QPixmap image(kLampWidth, kLampHeight);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF lamp(kLampWidth / 2.0 - 6.5, 0.5, 13, 13);
    QRadialGradient glass(lamp.center() - QPointF(2, 2), 8);
    if (lit) {
        glass.setColorAt(0, QColor(255, 200, 190));
        glass.setColorAt(0.35, QColor(255, 40, 20));
        glass.setColorAt(1, QColor(200, 0, 0));
    } else {
        glass.setColorAt(0, QColor(120, 60, 60));
        glass.setColorAt(0.35, QColor(90, 20, 20));
        glass.setColorAt(1, QColor(50, 10, 10));
    }
    p.setPen(QPen(QColor(40, 0, 0), 1));
    p.setBrush(glass);
    p.drawEllipse(lamp);
    return image;
}

}  // namespace

QPixmap CPortDialog::LampImage(bool lit) {
    static const QPixmap litImage = DrawLamp(true);
    static const QPixmap darkImage = DrawLamp(false);
    return lit ? litImage : darkImage;
}

CPortDialog::CPortDialog(int portIndex_, const QString& title, CMachineGate& gate_, QWidget* parent)
    : CModelessWindow(parent), portIndex(portIndex_), gate(gate_) {
    setWindowTitle(title);
    repaint = new CRepaintRequest(this, [this] { return Redraw(); });

    // The lamps in one row, pin 7 leftmost, and the pin numbers under them.
    // The numbers are one line of text; the lamps are spaced like its digits
    // so that each digit sits under the middle of its lamp.
    auto* lamps = new QWidget(this);
    pinNumbers = new QLabel(QString::fromLatin1(kPinNumbers), lamps);
    pinNumbers->setTextFormat(Qt::PlainText);
    pinNumbers->setContentsMargins(0, 0, 0, 0);
    pinNumbers->setIndent(0);
    const QFontMetricsF metrics(pinNumbers->font());
    const QString text = pinNumbers->text();
    const auto digitCentre = [&](int n) {
        const int index = text.indexOf(QChar('0' + n));
        return metrics.horizontalAdvance(text.left(index)) +
               metrics.horizontalAdvance(text.at(index)) / 2;
    };
    const qreal pitch = (digitCentre(0) - digitCentre(7)) / 7;
    const int margin = 4;
    // The text starts far enough right that the lamp of pin 7 fits.
    const qreal textX = qMax<qreal>(0, margin + kButtonWidth / 2.0 - digitCentre(7));
    int right = 0;
    for (int n = 0; n < 8; ++n) {
        auto* b = new QPushButton(lamps);
        b->setAutoDefault(false);
        b->setFocusPolicy(Qt::NoFocus);
        b->setIconSize(QSize(kLampWidth, kLampHeight));
        b->setIcon(LampImage(false));
        b->setToolTip(QStringLiteral("Pin %1").arg(n));
        const int width = qMin<int>(kButtonWidth, int(pitch) - 2);
        const qreal centre = textX + digitCentre(n);
        b->setGeometry(int(centre - width / 2.0 + 0.5), 0, width, kButtonHeight);
        right = qMax(right, b->geometry().right() + 1);
        connect(b, &QPushButton::clicked, this, [this, n] { PinClicked(n); });
        pinButtons[n] = b;
    }
    const int textWidth = int(metrics.horizontalAdvance(text) + 1);
    pinNumbers->setGeometry(int(textX), kButtonHeight + 2, textWidth, int(metrics.height() + 1));
    lamps->setFixedSize(qMax(right, int(textX) + textWidth) + margin,
                        kButtonHeight + 4 + int(metrics.height() + 1));

    auto* valueLabel = new QLabel(QStringLiteral("Value:"), this);
    valueBox = new QLineEdit(this);
    valueBox->setReadOnly(true);
    valueBox->setFocusPolicy(Qt::NoFocus);
    valueBox->setFixedWidth(valueBox->fontMetrics().horizontalAdvance(QStringLiteral("0xFFFF")) +
                            12);
    polarity = new QPushButton(QStringLiteral("Active High"), this);
    polarity->setCheckable(true);
    polarity->setAutoDefault(false);
    connect(polarity, &QPushButton::toggled, this, &CPortDialog::PolarityToggled);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &CPortDialog::CloseWindow);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(valueLabel);
    bottom->addWidget(valueBox);
    bottom->addStretch(1);
    bottom->addWidget(polarity);
    bottom->addWidget(closeButton);
    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    column->addWidget(lamps);
    column->addLayout(bottom);
}

void CPortDialog::AddStrobeA() {
    if (strobeA) return;
    strobeA = true;
    straButton = new QPushButton(QStringLiteral("STRA"), this);
    straButton->setAutoDefault(false);
    straButton->setFocusPolicy(Qt::NoFocus);
    straButton->setIconSize(QSize(kLampWidth, kLampHeight));
    straButton->setIcon(LampImage(false));
    straButton->setToolTip(QStringLiteral("Strobe A input: click to change its level"));
    connect(straButton, &QPushButton::clicked, this, &CPortDialog::StraClicked);
    auto* latchLabel = new QLabel(QStringLiteral("PORTCL:"), this);
    latchBox = new QLineEdit(this);
    latchBox->setReadOnly(true);
    latchBox->setFocusPolicy(Qt::NoFocus);
    latchBox->setFixedWidth(valueBox->width());
    auto* row = new QHBoxLayout;
    row->addWidget(straButton);
    row->addSpacing(12);
    row->addWidget(latchLabel);
    row->addWidget(latchBox);
    row->addStretch(1);
    static_cast<QVBoxLayout*>(layout())->insertLayout(1, row);
    ShowStrobeA();
}

void CPortDialog::StraClicked() {
    {
        CMachineGate::Access access(gate);
        CParallelIo& p = access.Cpu().Unit<CParallelIo>();
        p.SetStra(p.StraLevel() ? 0 : 1);
    }
    ShowStrobeA();
}

void CPortDialog::ShowStrobeA() {
    if (!strobeA) return;
    uint8_t level, latch;
    {
        CMachineGate::Access access(gate);
        const CParallelIo& p = access.Cpu().Unit<CParallelIo>();
        level = p.StraLevel();
        latch = p.PortCLatch();
    }
    straButton->setIcon(LampImage(level != 0));
    latchBox->setText(QStringLiteral("0x") + QString::number(latch, 16).toUpper());
}

QString CPortDialog::LatchText() const {
    return latchBox ? latchBox->text() : QString();
}

CPortDialog::~CPortDialog() {
    Detach();
}

void CPortDialog::Attach() {
    uint8_t value;
    {
        CMachineGate::Access access(gate);
        CPort& port = access.Cpu().io.Port(portIndex);
        port.SetObserver(this);
        value = port.View();
    }
    attached = true;
    observed.value.store(uint16_t(0x100 | value), std::memory_order_relaxed);
}

void CPortDialog::Detach() {
    if (!attached) return;
    CMachineGate::Access access(gate);
    CPort& port = access.Cpu().io.Port(portIndex);
    if (port.Observer() == this) port.ClearObserver();
    attached = false;
}

void CPortDialog::OnShow() {
    Attach();
    ShowStrobeA();
    repaint->Flush();
}

void CPortDialog::OnHide() {
    Detach();
}

void CPortDialog::PortChanged(uint8_t value) {
    observed.value.store(uint16_t(0x100 | value), std::memory_order_relaxed);
    repaint->Request();
}

void CPortDialog::PinClicked(int n) {
    {
        CMachineGate::Access access(gate);
        CPort& port = access.Cpu().io.Port(portIndex);
        port.SetPin(n, port.PinLevel(n) == 0 ? 1 : 0);
    }
    // The port has told PortChanged; show it now rather than a frame later.
    repaint->Flush();
}

void CPortDialog::PolarityToggled(bool down) {
    polarity->setText(down ? QStringLiteral("Active Low") : QStringLiteral("Active High"));
    if (attached) {
        CMachineGate::Access access(gate);
        const uint8_t value = access.Cpu().io.Port(portIndex).View();
        observed.value.store(uint16_t(0x100 | value), std::memory_order_relaxed);
    }
    repaint->Flush();
}

QString CPortDialog::ValueText() const {
    return valueBox->text();
}

int CPortDialog::RedrawCount() const {
    return repaint->PaintCount();
}

bool CPortDialog::Redraw() {
    const uint16_t observedValue = observed.value.load(std::memory_order_relaxed);
    if (observedValue == 0) return false;
    const uint8_t value = uint8_t(observedValue);
    const bool activeLow = polarity->isChecked();
    if (observedValue == drawnValue && activeLow == drawnActiveLow) return false;
    drawnValue = observedValue;
    drawnActiveLow = activeLow;
    for (int n = 0; n < 8; ++n) {
        const bool on = ((value >> n) & 1) != activeLow;
        if (on != lit[n]) pinButtons[n]->setIcon(LampImage(on));
        lit[n] = on;
    }
    valueBox->setText(QStringLiteral("0x") + QString::number(value, 16).toUpper());
    return true;
}
