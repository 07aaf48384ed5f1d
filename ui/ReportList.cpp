// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ReportList.h"

#include <QBrush>
#include <QFontMetrics>
#include <QHeaderView>
#include <QTreeWidget>

QTreeWidget* MakeReportList(QWidget* parent, int columns) {
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(columns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setAllColumnsShowFocus(true);
    list->header()->setStretchLastSection(false);
    list->header()->setSectionsMovable(false);
    list->header()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    QPalette palette = list->palette();
    for (auto role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    list->setPalette(palette);
    return list;
}

void SetCellText(QTreeWidgetItem* item, int column, const QString& text) {
    const QString old = item->text(column);
    const bool changed = !old.isEmpty() && old != text;
    if (changed) {
        item->setForeground(column, QBrush(Qt::red));
    } else if (item->data(column, Qt::ForegroundRole).isValid()) {
        item->setData(column, Qt::ForegroundRole, QVariant());
    }
    if (old != text) item->setText(column, text);
}

void SetColumnHeading(QTreeWidget* list, int column, const QString& heading) {
    QTreeWidgetItem* header = list->headerItem();
    header->setText(column, heading);
    const QFontMetrics metrics(list->header()->font());
    list->setColumnWidth(column, metrics.horizontalAdvance(heading) + 15);
}
