// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/MemoryDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>

#include "program/SymbolTable.h"

#include "ui/DialogUnits.h"
#include "ui/MemoryListCtrl.h"

CMemoryDialog::CMemoryDialog(CMachineGate& gate, QWidget* parent)
    : CModelessWindow(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Memory"));
    const CDialogUnits du(font());
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    updateButton = new QPushButton(QStringLiteral("Update"), this);
    for (QPushButton* b : {closeButton, updateButton}) {
        b->setAutoDefault(false);
        b->resize(du.X(50), du.Y(14));
    }
    table = new CMemoryListCtrl(gate, this);
    goToLabel = new QLabel(QStringLiteral("&Go to:"), this);
    goToEdit = new QLineEdit(this);
    goToEdit->setObjectName(QStringLiteral("goTo"));
    goToEdit->setPlaceholderText(QStringLiteral("C000"));
    goToEdit->setToolTip(QStringLiteral("Go to an address: C000, $C000 or 0xC000 (Ctrl+G)"));
    goToEdit->setMaxLength(8);
    goToLabel->setBuddy(goToEdit);
    goToEdit->resize(goToEdit->fontMetrics().horizontalAdvance(QStringLiteral("0xFFFF")) + 20,
                     du.Y(14));
    goToLabel->adjustSize();
    connect(goToEdit, &QLineEdit::returnPressed, this, &CMemoryDialog::GoToTyped);
    connect(goToEdit, &QLineEdit::textEdited, this, [this] { goToEdit->setPalette(palette()); });
    auto* goToKey = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_G), this);
    goToKey->setContext(Qt::WidgetWithChildrenShortcut);
    connect(goToKey, &QShortcut::activated, this, [this] {
        goToEdit->setFocus(Qt::ShortcutFocusReason);
        goToEdit->selectAll();
    });
    connect(updateButton, &QPushButton::clicked, this, &CMemoryDialog::Refresh);
    connect(closeButton, &QPushButton::clicked, this, &CMemoryDialog::CloseWindow);
    // Wide enough for the address and all sixteen byte columns, so that a row
    // is seen whole without scrolling sideways.
    int columns = 0;
    for (int c = 0; c < CMemoryListCtrl::kColumns; ++c)
        columns += table->columnWidth(c);
    const int fit =
        columns + table->verticalScrollBar()->sizeHint().width() + 2 * table->frameWidth() + 20;
    resize(qMax(du.X(223), fit), du.Y(144));
    // The buttons and the go-to field side by side, and a few rows.
    setMinimumSize(
        updateButton->width() + goToLabel->width() + goToEdit->width() + closeButton->width() + 50,
        du.Y(80));
}

bool CMemoryDialog::GoToTyped() {
    const std::optional<uint16_t> address = ParseAddress(goToEdit->text().toStdString(), nullptr);
    if (!address) {
        QPalette marked = goToEdit->palette();
        marked.setColor(QPalette::Text, Qt::red);
        goToEdit->setPalette(marked);
        return false;
    }
    goToEdit->setPalette(palette());
    table->GoTo(*address);
    return true;
}

void CMemoryDialog::Refresh() {
    table->NewState();
}

void CMemoryDialog::resizeEvent(QResizeEvent* event) {
    CModelessWindow::resizeEvent(event);
    if (!table) return;
    const int w = width();
    const int h = height();
    table->setGeometry(10, 10, w - 20, h - 50);
    updateButton->move(10, h - updateButton->height() - 10);
    const int middle = updateButton->width() + 20;
    goToLabel->move(middle, h - 10 - (updateButton->height() + goToLabel->height()) / 2);
    goToEdit->move(middle + goToLabel->width() + 6, h - goToEdit->height() - 10);
    closeButton->move(w - closeButton->width() - 10, h - closeButton->height() - 10);
}
