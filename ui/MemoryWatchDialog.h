// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "core/MachineGate.h"
#include "ui/ModelessWindow.h"

class QPushButton;
class QTreeWidget;

// One watch: the address behind a row. Its name is the text of the row.
struct WatchNode {
    uint16_t address = 0;
};

// "Memory Watch": named memory bytes with their current values in
// hexadecimal, decimal or base 2. Row i always shows watch i. Every access to
// the machine goes through the gate, because a run may be active.
class CMemoryWatchDialog : public CModelessWindow {
    Q_OBJECT
public:
    explicit CMemoryWatchDialog(CMachineGate& gate, QWidget* parent = nullptr);
    // Re-reads every watched byte into the value column.
    void Refresh();
    // Appends a watch; the value column fills at the next Refresh.
    void AddWatch(const QString& name, uint16_t address);

    // The button commands.
    void Add();
    void Delete();
    void Modify();
    void Base();

    // A byte in a display base: "$%X", "%d" or "%" and eight digits.
    static QString Render(uint8_t value, int base);
    static QString Heading(int base);

    int displayBase = 0;

    // What the window shows.
    int WatchCount() const { return int(watches.size()); }
    uint16_t WatchAddress(int row) const { return watches[size_t(row)].address; }
    QTreeWidget* Table() const { return table; }
    QPushButton* AddButton() const { return addButton; }
    QPushButton* DeleteButton() const { return deleteButton; }
    QPushButton* ModifyButton() const { return modifyButton; }
    QPushButton* UpdateButton() const { return updateButton; }
    QPushButton* BaseButton() const { return baseButton; }
    QPushButton* CloseButton() const { return closeButton; }

    // Makes the window tall enough for that many rows, within the screen.
    void FitRows(int rows);

    Qt::DockWidgetArea DefaultDockArea() const override { return Qt::BottomDockWidgetArea; }

protected:
    void OnShow() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int SelectedRow() const;

    CMachineGate& gate;
    std::vector<WatchNode> watches;  // row i shows watches[i]
    QTreeWidget* table = nullptr;
    QPushButton* addButton = nullptr;
    QPushButton* deleteButton = nullptr;
    QPushButton* modifyButton = nullptr;
    QPushButton* updateButton = nullptr;
    QPushButton* baseButton = nullptr;
    QPushButton* closeButton = nullptr;
};
