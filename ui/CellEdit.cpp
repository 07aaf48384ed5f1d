// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/CellEdit.h"

#include <QFocusEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QStyle>
#include <QStyleOptionFrame>

CCellEdit::CCellEdit(int row_, int column_, const QString& initialText_, QWidget* parent,
                     EndReport report_)
    : QLineEdit(parent),
      row(row_),
      column(column_),
      initialText(initialText_),
      report(std::move(report_)) {
    setFont(parent->font());
    setText(initialText);
    selectAll();
}

void CCellEdit::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
        case Qt::Key_Escape:
            cancelled = true;
            HandFocusBack();
            event->accept();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            HandFocusBack();
            event->accept();
            return;
        default:
            break;
    }
    QLineEdit::keyPressEvent(event);
    event->accept();  // never on to the window: no default button, no closing
    Widen();
}

// The focus goes back to the table, which ends editing. Ending here as well
// makes that independent of whether the window is active.
void CCellEdit::HandFocusBack() {
    if (QWidget* table = parentWidget() ? parentWidget()->parentWidget() : nullptr)
        table->setFocus(Qt::OtherFocusReason);
    Finish();
}

void CCellEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // A context menu of the box itself does not end editing.
    if (event->reason() != Qt::PopupFocusReason) Finish();
}

void CCellEdit::Finish() {
    if (finished) return;
    finished = true;
    hide();
    if (report) report(row, column, cancelled ? std::nullopt : std::optional<QString>(text()));
    deleteLater();
}

void CCellEdit::Widen() {
    QStyleOptionFrame option;
    initStyleOption(&option);
    const QRect contents = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
    const int padding = width() - contents.width() + 4;  // frame and text margins
    const int needed = fontMetrics().horizontalAdvance(text()) + 5 + padding;
    if (needed <= width()) return;
    const int limit = parentWidget() ? parentWidget()->width() - x() : needed;
    resize(qMin(needed, limit), height());
}
