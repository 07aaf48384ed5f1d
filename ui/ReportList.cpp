#include "ui/ReportList.h"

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

void SetColumnHeading(QTreeWidget* list, int column, const QString& heading) {
    QTreeWidgetItem* header = list->headerItem();
    header->setText(column, heading);
    const QFontMetrics metrics(list->header()->font());
    list->setColumnWidth(column, metrics.horizontalAdvance(heading) + 15);
}
