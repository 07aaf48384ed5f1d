// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/AnalogInputsDialog.h"

#include <algorithm>

#include <QDoubleSpinBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <cmath>

#include "periph/Adc.h"

namespace {

constexpr int kSteps = 500;  // hundredths of a volt

QString RowName(int row) {
    if (row == CAnalogInputsDialog::kVrhRow) return QStringLiteral("VRH");
    if (row == CAnalogInputsDialog::kVrlRow) return QStringLiteral("VRL");
    return QStringLiteral("PE%1").arg(row);
}

}  // namespace

CAnalogInputsDialog::CAnalogInputsDialog(CMachineGate& gate_, QWidget* parent)
    : CModelessWindow(parent), gate(gate_) {
    setWindowTitle(QStringLiteral("Analog Inputs"));
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->addWidget(new QLabel(QStringLiteral("Pin")), 0, 0);
    grid->addWidget(new QLabel(QStringLiteral("Level")), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Volts")), 0, 2);
    grid->addWidget(new QLabel(QStringLiteral("A/D")), 0, 3);
    for (int row = 0; row < kRows; ++row) {
        const int gridRow = row + 1 + (row >= kVrhRow ? 1 : 0);  // a gap before the references
        auto* name = new QLabel(RowName(row), this);
        auto* slider = new QSlider(Qt::Horizontal, this);
        slider->setRange(0, kSteps);
        slider->setPageStep(25);
        slider->setMinimumWidth(200);
        slider->setAccessibleName(RowName(row));
        auto* entry = new QDoubleSpinBox(this);
        entry->setRange(CAdc::kMinVolts, CAdc::kMaxVolts);
        entry->setDecimals(2);
        entry->setSingleStep(0.01);
        entry->setSuffix(QStringLiteral(" V"));
        entry->setKeyboardTracking(false);
        entry->setAccessibleName(RowName(row) + QStringLiteral(" volts"));
        grid->addWidget(name, gridRow, 0);
        grid->addWidget(slider, gridRow, 1);
        grid->addWidget(entry, gridRow, 2);
        if (row < 8) {
            auto* code = new QLabel(this);
            code->setMinimumWidth(code->fontMetrics().horizontalAdvance(QStringLiteral("$FF")) + 4);
            code->setToolTip(QStringLiteral("The result the A/D converter gives for this level"));
            grid->addWidget(code, gridRow, 3);
            codes[size_t(row)] = code;
        }
        connect(slider, &QSlider::valueChanged, this,
                [this, row](int value) { SetLevel(row, value / 100.0); });
        connect(entry, &QDoubleSpinBox::valueChanged, this,
                [this, row](double value) { SetLevel(row, value); });
        sliders[size_t(row)] = slider;
        entries[size_t(row)] = entry;
    }
    grid->setRowMinimumHeight(kVrhRow + 1, 6);

    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &CAnalogInputsDialog::CloseWindow);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    bottom->addWidget(closeButton);
    // The rows scroll where a dock gives less than their height.
    auto* rows = new QWidget(this);
    rows->setLayout(grid);
    auto* scroller = new QScrollArea(this);
    scroller->setWidget(rows);
    scroller->setWidgetResizable(true);
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const QSize whole = rows->sizeHint();
    scroller->setMinimumSize(whole.width() + scroller->verticalScrollBar()->sizeHint().width(),
                             std::min(whole.height(), 4 * fontMetrics().height() * 2));
    auto* column = new QVBoxLayout(this);
    column->addWidget(scroller, 1);
    column->addLayout(bottom);
    resize(scroller->minimumWidth() + 24, whole.height() + closeButton->sizeHint().height() + 30);
    Refresh();
}

void CAnalogInputsDialog::Refresh() {
    {
        CMachineGate::Access access(gate);
        const CAdc& adc = access.Cpu().Unit<CAdc>();
        for (int pin = 0; pin < 8; ++pin)
            levels[size_t(pin)] = adc.Input(pin);
        levels[kVrhRow] = adc.Vrh();
        levels[kVrlRow] = adc.Vrl();
    }
    for (int row = 0; row < kRows; ++row)
        ShowLevel(row, levels[size_t(row)]);
    UpdateCodes();
}

void CAnalogInputsDialog::ShowLevel(int row, double volts) {
    const QSignalBlocker blockSlider(sliders[size_t(row)]);
    const QSignalBlocker blockEntry(entries[size_t(row)]);
    sliders[size_t(row)]->setValue(int(std::lround(volts * 100)));
    entries[size_t(row)]->setValue(volts);
}

void CAnalogInputsDialog::SetLevel(int row, double volts) {
    volts = std::round(volts * 100) / 100;
    levels[size_t(row)] = volts;
    ShowLevel(row, volts);
    {
        CMachineGate::Access access(gate);
        CAdc& adc = access.Cpu().Unit<CAdc>();
        if (row == kVrhRow)
            adc.SetVrh(volts);
        else if (row == kVrlRow)
            adc.SetVrl(volts);
        else
            adc.SetInput(row, volts);
    }
    UpdateCodes();
}

void CAnalogInputsDialog::UpdateCodes() {
    for (int pin = 0; pin < 8; ++pin) {
        const uint8_t code = CAdc::Convert(levels[size_t(pin)], levels[kVrlRow], levels[kVrhRow]);
        codes[size_t(pin)]->setText(
            QStringLiteral("$%1").arg(code, 2, 16, QLatin1Char('0')).toUpper());
    }
}

QString CAnalogInputsDialog::CodeText(int pin) const {
    return codes[size_t(pin & 7)]->text();
}

void CAnalogInputsDialog::OnShow() {
    Refresh();
}
