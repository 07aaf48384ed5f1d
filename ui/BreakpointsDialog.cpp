// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/BreakpointsDialog.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "debug/Debugger.h"

namespace {

QTreeWidget* MakeList(const QStringList& headings, QWidget* parent) {
    auto* list = new QTreeWidget(parent);
    list->setHeaderLabels(headings);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setAllColumnsShowFocus(true);
    list->header()->setStretchLastSection(true);
    // Three rows at least below the heading.
    list->setMinimumHeight(list->fontMetrics().height() * 5 + 8);
    return list;
}

}  // namespace

CBreakpointsDialog::CBreakpointsDialog(CGuarded<CDebugger>& debugger_, CMachineGate& gate_,
                                       QWidget* parent)
    : CModelessWindow(parent, Qt::Window), debuggerState(debugger_), gate(gate_) {
    setWindowTitle(QStringLiteral("Breakpoints"));
    // The two lists side by side: docked at the bottom of the main window
    // the room is wide rather than high.
    auto* layout = new QVBoxLayout(this);
    auto* lists = new QHBoxLayout;
    layout->addLayout(lists, 1);

    auto* breakGroup = new QGroupBox(QStringLiteral("Breakpoints"), this);
    auto* breakLayout = new QVBoxLayout(breakGroup);
    breakList =
        MakeList({QStringLiteral("#"), QStringLiteral("Address"), QStringLiteral("Condition"),
                  QStringLiteral("Stop at hit"), QStringLiteral("Hits")},
                 breakGroup);
    breakLayout->addWidget(breakList);
    // Two rows of fields, each wide enough for what is typed into it.
    auto* breakFields = new QGridLayout;
    addressEdit = new QLineEdit(breakGroup);
    addressEdit->setPlaceholderText(QStringLiteral("C012, loop+4"));
    conditionEdit = new QLineEdit(breakGroup);
    conditionEdit->setPlaceholderText(QStringLiteral("A==0x41 or [0x40]>3"));
    hitBox = new QSpinBox(breakGroup);
    hitBox->setRange(0, 1000000000);
    hitBox->setSpecialValueText(QStringLiteral("every"));
    auto* addBreak = new QPushButton(QStringLiteral("Add"), breakGroup);
    const int digit = fontMetrics().horizontalAdvance(QLatin1Char('0'));
    addressEdit->setMinimumWidth(digit * 14);
    conditionEdit->setMinimumWidth(digit * 22);
    breakFields->addWidget(new QLabel(QStringLiteral("Address"), breakGroup), 0, 0);
    breakFields->addWidget(addressEdit, 0, 1);
    breakFields->addWidget(new QLabel(QStringLiteral("Hit"), breakGroup), 0, 2);
    breakFields->addWidget(hitBox, 0, 3);
    breakFields->addWidget(new QLabel(QStringLiteral("Condition"), breakGroup), 1, 0);
    breakFields->addWidget(conditionEdit, 1, 1, 1, 3);
    breakFields->addWidget(addBreak, 1, 4);
    breakFields->setColumnStretch(1, 1);
    breakLayout->addLayout(breakFields);
    lists->addWidget(breakGroup, 1);

    auto* watchGroup = new QGroupBox(QStringLiteral("Watchpoints"), this);
    auto* watchLayout = new QVBoxLayout(watchGroup);
    watchList = MakeList({QStringLiteral("#"), QStringLiteral("Range"), QStringLiteral("Access"),
                          QStringLiteral("Value"), QStringLiteral("Hits")},
                         watchGroup);
    watchLayout->addWidget(watchList);
    auto* watchFields = new QGridLayout;
    rangeEdit = new QLineEdit(watchGroup);
    rangeEdit->setPlaceholderText(QStringLiteral("0040 or buf:buf+F"));
    rangeEdit->setMinimumWidth(digit * 18);
    kindBox = new QComboBox(watchGroup);
    kindBox->addItems(
        {QStringLiteral("Write"), QStringLiteral("Read"), QStringLiteral("Read/Write")});
    valueEdit = new QLineEdit(watchGroup);
    valueEdit->setPlaceholderText(QStringLiteral("any"));
    valueEdit->setMinimumWidth(digit * 6);
    auto* addWatch = new QPushButton(QStringLiteral("Add"), watchGroup);
    watchFields->addWidget(new QLabel(QStringLiteral("Range"), watchGroup), 0, 0);
    watchFields->addWidget(rangeEdit, 0, 1, 1, 3);
    watchFields->addWidget(new QLabel(QStringLiteral("Access"), watchGroup), 1, 0);
    watchFields->addWidget(kindBox, 1, 1);
    watchFields->addWidget(new QLabel(QStringLiteral("Value"), watchGroup), 1, 2);
    watchFields->addWidget(valueEdit, 1, 3);
    watchFields->addWidget(addWatch, 1, 4);
    watchFields->setColumnStretch(1, 1);
    watchFields->setColumnStretch(3, 1);
    watchLayout->addLayout(watchFields);
    lists->addWidget(watchGroup, 1);

    auto* bottom = new QHBoxLayout;
    errorLabel = new QLabel(this);
    errorLabel->setStyleSheet(QStringLiteral("color: #b00000"));
    auto* remove = new QPushButton(QStringLiteral("Remove"), this);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    bottom->addWidget(errorLabel, 1);
    bottom->addWidget(remove);
    bottom->addWidget(close);
    layout->addLayout(bottom);

    connect(addBreak, &QPushButton::clicked, this, [this] { AddBreakpoint(); });
    connect(addressEdit, &QLineEdit::returnPressed, this, [this] { AddBreakpoint(); });
    connect(conditionEdit, &QLineEdit::returnPressed, this, [this] { AddBreakpoint(); });
    connect(addWatch, &QPushButton::clicked, this, [this] { AddWatchpoint(); });
    connect(rangeEdit, &QLineEdit::returnPressed, this, [this] { AddWatchpoint(); });
    connect(remove, &QPushButton::clicked, this, &CBreakpointsDialog::RemoveSelected);
    connect(close, &QPushButton::clicked, this, [this] { CloseWindow(); });
    connect(breakList, &QTreeWidget::itemChanged, this, &CBreakpointsDialog::ItemChanged);
    connect(watchList, &QTreeWidget::itemChanged, this, &CBreakpointsDialog::ItemChanged);
    resize(860, 300);
}

QString CBreakpointsDialog::ErrorText() const {
    return errorLabel->text();
}

void CBreakpointsDialog::Fail(const QString& text) {
    errorLabel->setText(text);
}

void CBreakpointsDialog::OnShow() {
    Refresh();
}

void CBreakpointsDialog::Refresh() {
    filling = true;
    CMachineGate::Access access(gate);
    CDebugger& debugger = debuggerState.Get(access);
    breakList->clear();
    for (const SBreakpoint& b : debugger.Breakpoints()) {
        auto* item = new QTreeWidgetItem(QStringList{
            QString::number(b.id), QString::fromStdString(debugger.AddressText(b.address)),
            QString::fromStdString(b.conditionText),
            b.hitTarget > 1 ? QString::number(b.hitTarget) : QStringLiteral("every"),
            QString::number(b.hits)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, b.enabled ? Qt::Checked : Qt::Unchecked);
        item->setData(0, Qt::UserRole, b.id);
        breakList->addTopLevelItem(item);
    }
    watchList->clear();
    static const char* const kinds[] = {"", "Read", "Write", "Read/Write"};
    for (const SWatchpoint& w : debugger.Watchpoints()) {
        QString range = QString::fromStdString(debugger.AddressText(w.from));
        if (w.to != w.from)
            range += QStringLiteral(" .. ") + QString::fromStdString(debugger.AddressText(w.to));
        auto* item = new QTreeWidgetItem(QStringList{
            QString::number(w.id), range, QString::fromLatin1(kinds[int(w.kind)]),
            w.value
                ? QStringLiteral("0x") +
                      QString::number(*w.value, 16).toUpper().rightJustified(2, QLatin1Char('0'))
                : QStringLiteral("any"),
            QString::number(w.hits)});
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(0, w.enabled ? Qt::Checked : Qt::Unchecked);
        item->setData(0, Qt::UserRole, w.id);
        watchList->addTopLevelItem(item);
    }
    for (QTreeWidget* list : {breakList, watchList})
        for (int c = 0; c < 4; ++c)
            list->resizeColumnToContents(c);
    filling = false;
}

bool CBreakpointsDialog::AddBreakpoint() {
    std::string error;
    int id = 0;
    {
        CMachineGate::Access access(gate);
        CDebugger& debugger = debuggerState.Get(access);
        const auto address = ParseAddress(addressEdit->text().toStdString(), &debugger.symbols);
        if (!address) {
            error = "no address or symbol \"" + addressEdit->text().toStdString() + "\"";
        } else {
            id = debugger.AddBreakpoint(*address, conditionEdit->text().toStdString(),
                                        uint32_t(hitBox->value()), error);
        }
    }
    if (!id) {
        Fail(QString::fromStdString(error));
        return false;
    }
    Fail(QString());
    if (breakpointNamed) breakpointNamed(id, addressEdit->text().trimmed().toStdString());
    addressEdit->clear();
    conditionEdit->clear();
    hitBox->setValue(0);
    Refresh();
    if (changed) changed();
    return true;
}

bool CBreakpointsDialog::AddWatchpoint() {
    const QString text = rangeEdit->text().trimmed();
    const int colon = int(text.indexOf(QLatin1Char(':')));
    const std::string fromText = (colon < 0 ? text : text.left(colon)).toStdString();
    const std::string toText = (colon < 0 ? text : text.mid(colon + 1)).toStdString();
    std::optional<uint8_t> value;
    const QString valueText = valueEdit->text().trimmed();
    if (!valueText.isEmpty()) {
        bool ok = false;
        QString digits = valueText;
        int base = 10;
        if (digits.startsWith(QLatin1Char('$'))) {
            digits = digits.mid(1);
            base = 16;
        } else if (digits.startsWith(QLatin1String("0x"), Qt::CaseInsensitive)) {
            digits = digits.mid(2);
            base = 16;
        }
        const uint v = digits.toUInt(&ok, base);
        if (!ok || v > 0xFF) {
            Fail(QStringLiteral("bad value \"%1\"").arg(valueText));
            return false;
        }
        value = uint8_t(v);
    }
    static constexpr WatchKind kinds[] = {WatchKind::Write, WatchKind::Read, WatchKind::ReadWrite};
    int id = 0;
    {
        CMachineGate::Access access(gate);
        CDebugger& debugger = debuggerState.Get(access);
        const auto from = ParseAddress(fromText, &debugger.symbols);
        const auto to = ParseAddress(toText, &debugger.symbols);
        if (!from || !to || *from > *to) {
            Fail(QStringLiteral("no address range \"%1\"").arg(text));
            return false;
        }
        id = debugger.AddWatchpoint(*from, *to, kinds[kindBox->currentIndex()], value);
    }
    Fail(QString());
    if (watchpointNamed) watchpointNamed(id, fromText, toText);
    rangeEdit->clear();
    valueEdit->clear();
    Refresh();
    if (changed) changed();
    return true;
}

void CBreakpointsDialog::RemoveSelected() {
    {
        CMachineGate::Access access(gate);
        CDebugger& debugger = debuggerState.Get(access);
        for (QTreeWidgetItem* item : breakList->selectedItems())
            debugger.RemoveBreakpoint(item->data(0, Qt::UserRole).toInt());
        for (QTreeWidgetItem* item : watchList->selectedItems())
            debugger.RemoveWatchpoint(item->data(0, Qt::UserRole).toInt());
    }
    Refresh();
    if (changed) changed();
}

void CBreakpointsDialog::ItemChanged(QTreeWidgetItem* item, int column) {
    if (filling || column != 0) return;
    const bool on = item->checkState(0) == Qt::Checked;
    const int id = item->data(0, Qt::UserRole).toInt();
    {
        CMachineGate::Access access(gate);
        CDebugger& debugger = debuggerState.Get(access);
        if (item->treeWidget() == breakList)
            debugger.EnableBreakpoint(id, on);
        else
            debugger.EnableWatchpoint(id, on);
    }
    if (changed) changed();
}
