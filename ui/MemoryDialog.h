// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/MachineGate.h"
#include "ui/ModelessWindow.h"

class QLabel;
class QLineEdit;
class QPushButton;
class CMemoryListCtrl;

// "Memory": the whole address space as a table of 4096 rows of 16 bytes,
// each byte editable in place. Refreshing is repainting: the table reads the
// bytes it draws.
class CMemoryDialog : public CModelessWindow {
    Q_OBJECT
public:
    explicit CMemoryDialog(CMachineGate& gate, QWidget* parent = nullptr);
    // Every visible cell is read again at the next paint; bytes that changed
    // since the last refresh are highlighted.
    void Refresh();
    // Shows the row of the address typed into the go-to field; false (and
    // the field marked) when it does not read as an address.
    bool GoToTyped();

    CMemoryListCtrl* Table() const { return table; }
    QPushButton* UpdateButton() const { return updateButton; }
    QPushButton* CloseButton() const { return closeButton; }
    QLineEdit* GoToEdit() const { return goToEdit; }

    Qt::DockWidgetArea DefaultDockArea() const override { return Qt::BottomDockWidgetArea; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QPushButton* closeButton = nullptr;
    QPushButton* updateButton = nullptr;
    CMemoryListCtrl* table = nullptr;
    QLabel* goToLabel = nullptr;
    QLineEdit* goToEdit = nullptr;
};
