// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/RegisterWatchDialog.h"

#include <QPushButton>
#include <QScrollBar>
#include <QTreeWidget>

#include <utility>
#include <vector>

#include "core/MachineGate.h"
#include "periph/IoRegisters.h"

CRegisterWatchDialog::CRegisterWatchDialog(CMachineGate& gate, QWidget* parent)
    : CMemoryWatchDialog(gate, parent) {
    AddButton()->hide();
    DeleteButton()->hide();
    setWindowTitle(QStringLiteral("Register Watch"));
    // The chip's own registers, by the labels of its description.
    std::vector<std::pair<QString, uint16_t>> rows;
    {
        CMachineGate::Access access(gate);
        const CIoRegisters& io = access.Cpu().io;
        for (unsigned offset = 0; offset < kRegisterBlockSize; ++offset)
            if (const std::string_view label = io.Label(offset); !label.empty())
                rows.emplace_back(QString::fromLatin1(label.data(), qsizetype(label.size())),
                                  uint16_t(0x1000 + offset));
    }
    for (const auto& [label, address] : rows)
        AddWatch(label, address);
    // Wide enough for the longest register name, tall enough for the rows.
    QTreeWidget* list = Table();
    int widestName = 0;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        widestName =
            qMax(widestName, list->fontMetrics().horizontalAdvance(list->topLevelItem(i)->text(0)));
    list->setColumnWidth(0, qMax(list->columnWidth(0), widestName + 16));
    int columns = 0;
    for (int c = 0; c < list->columnCount(); ++c)
        columns += list->columnWidth(c);
    const int wider = columns + list->verticalScrollBar()->sizeHint().width() +
                      2 * list->frameWidth() - list->width();
    if (wider > 0) {
        setMinimumWidth(minimumWidth() + wider);
        resize(width() + wider, height());
    }
    FitRows(WatchCount());
}
