// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/McuDialog.h"

#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <array>

#include "ui/DialogUnits.h"
#include "ui/MessageBox.h"
#include "ui/FormattedInput.h"
#include "ui/ReportList.h"
#include "ui/ValueEntryDialog.h"

namespace {

constexpr int kRegisterRows = 8;  // rows 0 to 7; row 8 is the legend of row 7

struct RegisterValues {
    uint8_t a, b, ccr;
    uint16_t x, y, sp, pc;
};

// The value of rows 0 to 6.
uint16_t RowValue(const RegisterValues& r, int row) {
    switch (row) {
        case 0:
            return r.a;
        case 1:
            return r.b;
        case 2:
            return uint16_t(r.a << 8 | r.b);
        case 3:
            return r.x;
        case 4:
            return r.y;
        case 5:
            return r.sp;
        default:
            return r.pc;
    }
}

}  // namespace

CMcuDialog::CMcuDialog(CMachineGate& gate_, QWidget* parent)
    : CModelessWindow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      gate(gate_) {
    setWindowTitle(QStringLiteral("MCU"));
    const CDialogUnits du(font());

    table = MakeReportList(this, 2);
    SetColumnHeading(table, 0, QStringLiteral("Name    "));
    SetColumnHeading(table, 1, QStringLiteral("Value                  "));
    const char* const names[9] = {"ACCA", "ACCB", "ACCD", "IX", "IY", "SP", "PC", "CCR", ""};
    for (const char* name : names)
        table->addTopLevelItem(new QTreeWidgetItem(QStringList{QString::fromLatin1(name)}));
    table->topLevelItem(8)->setText(1, QStringLiteral("S X H I N Z V C"));
    table->setGeometry(du.Rect(7, 7, 109, 92));

    const auto button = [&](const char* caption, int x) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setAutoDefault(false);
        b->setGeometry(du.Rect(x, 104, 33, 14));
        return b;
    };
    modifyButton = button("Modify", 7);
    updateButton = button("Update", 45);
    closeButton = button("Close", 83);
    closeButton->setAutoDefault(false);
    connect(modifyButton, &QPushButton::clicked, this, &CMcuDialog::Modify);
    // A double-click on a register's row is Modify for that register.
    connect(table, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        if (table->indexOfTopLevelItem(item) >= kRegisterRows) return;
        item->setSelected(true);
        Modify();
    });
    connect(updateButton, &QPushButton::clicked, this, &CMcuDialog::Refresh);
    connect(closeButton, &QPushButton::clicked, this, &CMcuDialog::CloseWindow);

    stopwatchLabel = new QLabel(this);
    stopwatchLabel->setObjectName(QStringLiteral("stopwatch"));
    stopwatchLabel->setWordWrap(true);
    stopwatchLabel->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    stopwatchLabel->setGeometry(du.Rect(7, 122, 109, 18));
    setFixedSize(du.X(123), du.Y(143));
}

void CMcuDialog::SetStopwatchText(const QString& text) {
    stopwatchLabel->setText(text);
}

QString CMcuDialog::StopwatchText() const {
    return stopwatchLabel->text();
}

QString CMcuDialog::CcrText(uint8_t ccr) {
    static constexpr std::array<int, 8> kPosition = {16, 13, 11, 9, 6, 4, 2, 0};  // bit 0 first
    QString text = QStringLiteral("0 0 0 0  0 0 0  0");
    for (int bit = 0; bit < 8; ++bit)
        if (ccr >> bit & 1) text[kPosition[size_t(bit)]] = QLatin1Char('1');
    return text;
}

namespace {

RegisterValues ReadRegisters(CMachineGate& gate) {
    CMachineGate::Access access(gate);
    const CHc11Cpu& cpu = access.Cpu();
    return {cpu.A, cpu.B, cpu.CCR, cpu.X, cpu.Y, cpu.SP, cpu.PC};
}

}  // namespace

void CMcuDialog::Refresh() {
    const RegisterValues r = ReadRegisters(gate);
    for (int row = 0; row < 7; ++row)
        // Two digits for A and B, four for the 16-bit registers.
        SetCellText(table->topLevelItem(row), 1,
                    QStringLiteral("$%1")
                        .arg(RowValue(r, row), row < 2 ? 2 : 4, 16, QLatin1Char('0'))
                        .toUpper());
    SetCellText(table->topLevelItem(7), 1, CcrText(r.ccr));
}

void CMcuDialog::Modify() {
    int row = -1;
    for (int i = 0; i < kRegisterRows && row < 0; ++i)
        if (table->topLevelItem(i)->isSelected()) row = i;
    if (row < 0) return;

    const RegisterValues r = ReadRegisters(gate);
    CValueEntryDialog entry(this);
    entry.setWindowTitle(QStringLiteral("New value of %1").arg(table->topLevelItem(row)->text(0)));
    if (row < 7) {
        entry.text = QString::number(RowValue(r, row), 16).toUpper();
        entry.base = 0;
    } else {
        char digits[9];
        entry.text = QString::fromLatin1(FormattedInput::EightBinaryDigits(r.ccr, digits));
        entry.base = 2;
    }
    if (entry.exec() != QDialog::Accepted) return;
    if (!entry.valid) {
        VelmoraMessage(this, QStringLiteral("bad value!"));
        return;
    }
    const uint16_t v = uint16_t(entry.value);
    {
        CMachineGate::Access access(gate);
        CHc11Cpu& cpu = access.Cpu();
        switch (row) {
            case 0:
                cpu.A = uint8_t(v);
                break;
            case 1:
                cpu.B = uint8_t(v);
                break;
            case 2:
                cpu.SetD(v);
                break;
            case 3:
                cpu.X = v;
                break;
            case 4:
                cpu.Y = v;
                break;
            case 5:
                cpu.SP = v;
                break;
            case 6:
                cpu.PC = v;
                break;
            default:
                cpu.CCR = uint8_t(v);
                break;
        }
    }
    Refresh();
}
