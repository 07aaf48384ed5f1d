// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MemoryWatchDialog.h"

#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QTreeWidget>

#include "ui/DialogUnits.h"
#include "ui/MessageBox.h"
#include "ui/FormattedInput.h"
#include "ui/ReportList.h"
#include "ui/ValueEntryDialog.h"
#include "ui/WatchEntryDialog.h"

namespace {

QString DollarHex(unsigned value) {
    return QStringLiteral("$") + QString::number(value, 16).toUpper();
}

}  // namespace

CMemoryWatchDialog::CMemoryWatchDialog(CMachineGate& gate_, QWidget* parent)
    : CModelessWindow(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      gate(gate_) {
    setWindowTitle(QStringLiteral("Memory Watch"));
    const CDialogUnits du(font());

    table = MakeReportList(this, 3);
    SetColumnHeading(table, 0, QStringLiteral("name   "));
    SetColumnHeading(table, 1, QStringLiteral("address"));
    SetColumnHeading(table, 2, Heading(displayBase));
    table->setGeometry(du.Rect(7, 7, 137, 76));

    const auto button = [&](const char* caption, int x, int y) {
        auto* b = new QPushButton(QString::fromLatin1(caption), this);
        b->setAutoDefault(false);
        b->setGeometry(du.Rect(x, y, 42, 14));
        return b;
    };
    addButton = button("Add", 7, 88);
    modifyButton = button("Modify", 54, 88);
    updateButton = button("Update", 102, 88);
    deleteButton = button("Delete", 7, 105);
    baseButton = button("Base", 54, 105);
    closeButton = button("Close", 102, 105);
    closeButton->setAutoDefault(false);
    connect(addButton, &QPushButton::clicked, this, &CMemoryWatchDialog::Add);
    connect(modifyButton, &QPushButton::clicked, this, &CMemoryWatchDialog::Modify);
    // A double-click on a row is Modify for that watch.
    connect(table, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
        item->setSelected(true);
        Modify();
    });
    connect(updateButton, &QPushButton::clicked, this, &CMemoryWatchDialog::Refresh);
    connect(deleteButton, &QPushButton::clicked, this, &CMemoryWatchDialog::Delete);
    connect(baseButton, &QPushButton::clicked, this, &CMemoryWatchDialog::Base);
    connect(closeButton, &QPushButton::clicked, this, &CMemoryWatchDialog::CloseWindow);

    // Resizable: the list takes what the buttons leave; never smaller than
    // the layout of the buttons.
    resize(du.X(151), du.Y(125));
    setMinimumSize(du.X(151), du.Y(125));
}

void CMemoryWatchDialog::resizeEvent(QResizeEvent* event) {
    CModelessWindow::resizeEvent(event);
    if (!table) return;
    const CDialogUnits du(font());
    // The buttons keep their places relative to the bottom-left corner.
    const int shift = height() - du.Y(125);
    const int right = width() - du.X(151);
    table->setGeometry(du.X(7), du.Y(7), du.X(137) + right, du.Y(76) + shift);
    const struct {
        QPushButton* button;
        int x, y;
    } places[] = {{addButton, 7, 88},     {modifyButton, 54, 88}, {updateButton, 102, 88},
                  {deleteButton, 7, 105}, {baseButton, 54, 105},  {closeButton, 102, 105}};
    for (const auto& p : places)
        p.button->move(du.X(p.x), du.Y(p.y) + shift);
}

void CMemoryWatchDialog::FitRows(int rows) {
    // Tall enough for `rows` rows, within the screen.
    const int rowHeight =
        table->sizeHintForRow(0) > 0 ? table->sizeHintForRow(0) : fontMetrics().height() + 4;
    const int wanted = height() - table->viewport()->height() + rows * rowHeight + 4;
    int limit = wanted;
    if (const QScreen* s = screen()) limit = s->availableGeometry().height() * 4 / 5;
    resize(width(), qMax(minimumHeight(), qMin(wanted, limit)));
}

QString CMemoryWatchDialog::Heading(int base) {
    switch (base) {
        case 1:
            return QStringLiteral("decimal value");
        case 2:
            return QStringLiteral("binary value ");
        default:
            return QStringLiteral("hex value    ");
    }
}

QString CMemoryWatchDialog::Render(uint8_t value, int base) {
    switch (base) {
        case 1:
            return QString::number(value);
        case 2: {
            char digits[9];
            return QStringLiteral("%") +
                   QString::fromLatin1(FormattedInput::EightBinaryDigits(value, digits));
        }
        default:
            // Two digits, so that the column of bytes lines up.
            return QStringLiteral("$%1").arg(value, 2, 16, QLatin1Char('0')).toUpper();
    }
}

void CMemoryWatchDialog::OnShow() {
    Refresh();
}

void CMemoryWatchDialog::Refresh() {
    std::vector<uint8_t> values(watches.size());
    {
        CMachineGate::Access access(gate);
        for (size_t i = 0; i < watches.size(); ++i)
            values[i] = access.Cpu().memory.View(watches[i].address);
    }
    for (size_t i = 0; i < watches.size(); ++i)
        if (QTreeWidgetItem* item = table->topLevelItem(int(i)))
            SetCellText(item, 2, Render(values[i], displayBase));
}

void CMemoryWatchDialog::AddWatch(const QString& name, uint16_t address) {
    watches.push_back(WatchNode{address});
    auto* item = new QTreeWidgetItem(QStringList{name, DollarHex(address)});
    table->addTopLevelItem(item);
}

int CMemoryWatchDialog::SelectedRow() const {
    for (int i = 0; i < table->topLevelItemCount() && i < int(watches.size()); ++i)
        if (table->topLevelItem(i)->isSelected()) return i;
    return -1;
}

void CMemoryWatchDialog::Add() {
    CWatchEntryDialog entry(this);
    if (entry.exec() != QDialog::Accepted) return;
    const int32_t address =
        FormattedInput::ReadHex(entry.addressText.toStdString()).value_or(-1000);
    if (address < 0 || address > 0xFFFF) {
        VelmoraMessage(this, QStringLiteral("invalid address!"));
        return;
    }
    AddWatch(entry.nameText, uint16_t(address));
    Refresh();
}

void CMemoryWatchDialog::Delete() {
    const int row = SelectedRow();
    if (row < 0) return;
    delete table->takeTopLevelItem(row);
    watches.erase(watches.begin() + row);
}

void CMemoryWatchDialog::Modify() {
    const int row = SelectedRow();
    if (row < 0) return;
    const uint16_t address = watches[size_t(row)].address;
    uint8_t byte = 0;
    {
        CMachineGate::Access access(gate);
        byte = access.Cpu().memory.View(address);
    }
    CValueEntryDialog entry(this);
    entry.setWindowTitle(QStringLiteral("New value of %1 (%2)")
                             .arg(table->topLevelItem(row)->text(0), DollarHex(address)));
    switch (displayBase) {
        case 1:
            entry.text = QString::number(byte);
            entry.base = 1;
            break;
        case 2: {
            char digits[9];
            entry.text = QString::fromLatin1(FormattedInput::EightBinaryDigits(byte, digits));
            entry.base = 2;
            break;
        }
        default:
            entry.text = QString::number(byte, 16).toUpper();
            entry.base = 0;
            break;
    }
    if (entry.exec() != QDialog::Accepted) return;
    if (!entry.valid) {
        VelmoraMessage(this, QStringLiteral("invalid value!"));
        return;
    }
    {
        CMachineGate::Access access(gate);
        access.Cpu().memory.Write(address, uint8_t(entry.value));
    }
    Refresh();
}

void CMemoryWatchDialog::Base() {
    displayBase = (displayBase + 1) % 3;
    SetColumnHeading(table, 2, Heading(displayBase));
    for (size_t i = 0; i < watches.size(); ++i)
        if (QTreeWidgetItem* item = table->topLevelItem(int(i))) {
            item->setText(1, DollarHex(watches[i].address));
            item->setText(2, QString());  // another base is no change of value
        }
    Refresh();
}
