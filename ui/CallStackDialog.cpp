// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CallStackDialog.h"

#include <QHeaderView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "debug/CallStack.h"
#include "debug/Debugger.h"
#include "ui/ListingFont.h"

CCallStackDialog::CCallStackDialog(CMachineGate& gate_, CGuarded<CDebugger>& debugger_,
                                   QWidget* parent)
    : CModelessWindow(parent, Qt::Window), gate(gate_), debuggerState(debugger_) {
    setWindowTitle(QStringLiteral("Call Stack"));
    list = new QTreeWidget(this);
    list->setHeaderLabels(
        {QStringLiteral("Returns to"), QStringLiteral("Called from"), QStringLiteral("Stack")});
    list->setRootIsDecorated(false);
    list->setFont(ListingFont());
    list->header()->setStretchLastSection(true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(list);
    resize(520, 260);
}

void CCallStackDialog::OnShow() {
    Refresh();
}

void CCallStackDialog::Refresh() {
    // The symbols are the worker's too: everything is read under the gate.
    std::vector<QStringList> rows;
    {
        CMachineGate::Access access(gate);
        CDebugger& debugger = debuggerState.Get(access);
        const auto text = [&](uint16_t a) {
            return QString::fromStdString(debugger.AddressText(a));
        };
        rows.push_back({text(access.Cpu().PC), QStringLiteral("(PC)"), QString()});
        for (const SCallFrame& f : FindCallStack(access.Cpu()))
            rows.push_back(
                {text(f.returnAddress),
                 f.kind == SCallFrame::Kind::Interrupt
                     ? QString::fromStdString(f.source)
                     : text(f.callSite) +
                           (f.kind == SCallFrame::Kind::Swi ? QStringLiteral(" SWI") : QString()),
                 QStringLiteral("%1").arg(f.stackAddress, 4, 16, QLatin1Char('0')).toUpper()});
    }
    // Rows are changed in place, so that a refresh during a run keeps the
    // selection and the scroll position.
    while (list->topLevelItemCount() > int(rows.size()))
        delete list->takeTopLevelItem(list->topLevelItemCount() - 1);
    for (size_t i = 0; i < rows.size(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(int(i));
        if (!item) {
            list->addTopLevelItem(new QTreeWidgetItem(rows[i]));
            continue;
        }
        for (int c = 0; c < rows[i].size(); ++c)
            if (item->text(c) != rows[i][c]) item->setText(c, rows[i][c]);
    }
    for (int c = 0; c < 2; ++c)
        list->resizeColumnToContents(c);
}
