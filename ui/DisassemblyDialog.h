// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QAbstractScrollArea>
#include <cstdint>
#include <functional>
#include <vector>

#include "core/Hc11Cpu.h"
#include "core/MachineGate.h"
#include "ui/ModelessWindow.h"
#include "debug/Disassembler.h"

#include "core/Guarded.h"

class CDebugger;
class QMenu;

// The instructions of the whole 64 KiB from a top address on, one row each:
// margin (breakpoint dot, the control panel's breakpoint too; PC arrow), address, label, code
// bytes, instruction and cycles. Rows are decoded from memory when shown; nothing is stored for the
// addresses out of sight.
class CDisassemblyListing : public QAbstractScrollArea {
    Q_OBJECT
public:
    CDisassemblyListing(CMachineGate& gate, CGuarded<CDebugger>& debugger, QWidget* parent);

    // Re-reads the rows from memory; `pc` is marked. `around` only the bytes
    // of the rows in sight and of those around PC (a refresh during a run,
    // which holds the worker up for that long); otherwise all 64 KiB.
    void Reload(uint16_t pc, bool around = false);
    // Decodes the rows again from the copy of memory (labels and
    // breakpoints changed).
    void Redecode() { Decode(); }
    // Scrolls so that the address is the top row.
    void SetTop(uint16_t address);
    uint16_t Top() const { return top; }
    // The instruction that ends where `address` begins, as well as the
    // bytes before it tell.
    uint16_t PreviousInstruction(uint16_t address) const;

    const std::vector<SDisassembly>& Rows() const { return rows; }
    int RowHeight() const;
    int MarginWidth() const;
    // The row at a viewport y, or -1.
    int RowAt(int y) const;
    // The row of the address among those shown, or -1.
    int RowOf(uint16_t address) const;
    // "C012  loop:  86 41     LDAA #$41     [2]"
    QString RowText(int row) const;
    uint16_t Pc() const { return pc; }
    // The breakpoint mark of a row shown: 0 none, 1 enabled, 2 disabled.
    int Mark(int row) const { return row >= 0 && row < int(marks.size()) ? marks[size_t(row)] : 0; }
    // The row chosen last (clicked, or where the context menu was opened):
    // Run to Cursor's target, marked apart from PC.
    uint16_t CursorAddress() const { return cursor; }
    bool HasCursor() const { return hasCursor; }
    void SetCursor(uint16_t address);
    std::function<void(uint16_t)> cursorChosen;
    QMenu* ContextMenu() const { return menu; }

    std::function<void(uint16_t)> marginClicked;
    // Wide enough for whole rows; the minimum keeps the bytes and the start
    // of the instruction.
    QSize sizeHint() const override;
    // The control panel's breakpoint (-1: none), marked like the debugger's.
    std::function<int32_t()> panelBreakpoint;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void Decode();
    void ScrollAction(int action);
    int VisibleRows() const;
    uint8_t Byte(uint16_t address) const { return memory[address]; }

    CMachineGate& gate;
    CGuarded<CDebugger>& debuggerState;
    std::vector<uint8_t> memory;  // the copy the rows are decoded from
    std::vector<SDisassembly> rows;
    // Of each row, read with the rows: its label and breakpoint mark (0 none,
    // 1 enabled, 2 disabled).
    std::vector<QString> labels;
    std::vector<int> marks;
    uint16_t top = 0;
    uint16_t pc = 0;
    uint16_t cursor = 0;
    bool hasCursor = false;
    int fullWidth = 0;
    QMenu* menu = nullptr;
    friend class CDisassemblyDialog;
};

// "Disassembly": the listing above, following PC as the code view does, with
// breakpoints toggled by a click in the margin and "Run to Cursor" and "Set PC
// Here" in its context menu. Works with or without a listing file; labels come
// from the debugger's symbols.
class CDisassemblyDialog : public CModelessWindow {
    Q_OBJECT
public:
    CDisassemblyDialog(CMachineGate& gate, CGuarded<CDebugger>& debugger,
                       QWidget* parent = nullptr);

    // Re-reads memory and PC and scrolls to PC when it is out of sight;
    // `live` during a run, reading only what can come into sight.
    void Refresh(bool live = false);
    CDisassemblyListing* Listing() const { return listing; }

    // Set by the owner: start a run to the address; the machine changed
    // (PC set, a breakpoint toggled).
    std::function<void(uint16_t)> runTo;
    std::function<void()> changed;

    void ToggleBreakpoint(uint16_t address);
    void SetPcHere(uint16_t address);

protected:
    void OnShow() override;

private:
    CMachineGate& gate;
    CGuarded<CDebugger>& debuggerState;
    CDisassemblyListing* listing = nullptr;
};
