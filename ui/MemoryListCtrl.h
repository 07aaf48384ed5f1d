// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPointer>
#include <QString>
#include <QTableView>
#include <optional>
#include <vector>

#include "core/MachineGate.h"

#include "ui/CellEdit.h"
class CMemoryModel;

// The memory table: 4096 rows of an address, 16 bytes and their characters.
// A cell's text is read from the memory map when the cell is drawn, so only
// visible cells are read, each once a paint (the character column reuses the
// bytes of its row). A byte whose value differs from what the table showed
// before the last Refresh is drawn highlighted. A double-click on a byte cell
// opens a CCellEdit over it; its hexadecimal text is written when editing
// ends.
class CMemoryListCtrl : public QTableView {
    Q_OBJECT
public:
    static constexpr int kRows = 4096;
    static constexpr int kColumns = 18;
    static constexpr int kAsciiColumn = 17;

    explicit CMemoryListCtrl(CMachineGate& gate, QWidget* parent = nullptr);
    ~CMemoryListCtrl() override;

    // The text of a cell: "%04X" of the row's address, "%02X" of a byte, or
    // the row's 16 bytes as characters ("." for those that do not print).
    QString CellText(int row, int column);
    // Whether the byte changed since the table showed it before the last
    // NewState.
    bool Changed(uint16_t address) const { return changed[address] != 0; }
    // The same after reading the byte (once a paint while drawing).
    bool ChangedNow(uint16_t address) {
        Byte(address);
        return Changed(address);
    }
    // The machine has moved on (a step, a stop, a reset, a refresh): the bytes
    // drawn from now on are compared with what was shown before.
    void NewState();
    const QFont& AsciiFont() const { return asciiFont; }
    // Scrolls to the row of the address and selects its byte.
    void GoTo(uint16_t address);
    // Opens the text box over a byte cell; false when it could not.
    bool StartEdit(int row, int column);
    // The end of editing: no text when cancelled.
    void EndEdit(int row, int column, const std::optional<QString>& text);
    CCellEdit* ActiveEdit() const { return cellEdit.data(); }

    // How many bytes the table has read (for checking that drawing reads
    // only what it shows).
    long ReadCount() const { return readCount; }

    // Typing into the table searches nothing: a search would read cells that
    // are not drawn, and reads of some registers have side effects.
    void keyboardSearch(const QString&) override {}

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void TakeFocusBeforeScrolling();
    uint8_t Byte(uint16_t address);

    CMachineGate& gate;
    CMemoryModel* memoryModel = nullptr;
    QPointer<CCellEdit> cellEdit;
    std::optional<CMachineGate::Access> paintAccess;  // held while drawing
    long readCount = 0;
    QFont asciiFont;
    // Per address: the paint that read it last and what it read, so that one
    // paint reads a byte once.
    uint32_t paintSerial = 0;
    std::vector<uint32_t> paintSeen = std::vector<uint32_t>(0x10000, 0);
    std::vector<uint8_t> paintValue = std::vector<uint8_t>(0x10000, 0);
    // Per address: the state it was last shown in (0: never), its value then,
    // and whether that differed from the value shown before.
    uint32_t state = 1;
    std::vector<uint32_t> shownState = std::vector<uint32_t>(0x10000, 0);
    std::vector<uint8_t> shownValue = std::vector<uint8_t>(0x10000, 0);
    std::vector<uint8_t> changed = std::vector<uint8_t>(0x10000, 0);
};
