// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

// A table of rows with column headings, one selected row at a time, whose
// selection stays visible while it does not have the focus.
QTreeWidget* MakeReportList(QWidget* parent, int columns);

// Sets a cell's text; a text that differs from the one it replaces is drawn
// highlighted until the next change or SetCellText with the same text.
void SetCellText(QTreeWidgetItem* item, int column, const QString& text);

// Gives a column its heading and makes it as wide as the heading's text plus
// 15 pixels (trailing spaces of a heading widen it).
void SetColumnHeading(QTreeWidget* list, int column, const QString& heading);
