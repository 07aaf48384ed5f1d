// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/Guarded.h"
#include "core/MachineGate.h"
#include "debug/Debugger.h"
#include "program/SymbolTable.h"
#include "debug/TraceRing.h"
#include "program/LineTable.h"
#include "ui/ModelessWindow.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// "Trace": the last N instructions executed (cycle, PC, symbol, instruction,
// registers before it). The worker records only while the window is shown.
class CTraceDialog : public CModelessWindow {
    Q_OBJECT
public:
    CTraceDialog(CGuarded<CTraceRing>& ring, CGuarded<CDebugger>& debugger, CMachineGate& gate,
                 QWidget* parent = nullptr);
    Qt::DockWidgetArea DefaultDockArea() const override { return Qt::BottomDockWidgetArea; }

    // Shows what the ring holds now. The records and the names are copied
    // under the gate and the lines made without it, so that a refresh during
    // a run holds the worker up for a copy only; nothing is redrawn when no
    // instruction was recorded since the last.
    void Refresh();
    // The program's source lines, shown after each row ("; main.s:12");
    // null or empty for none. Changed only by a load, which clears the trace.
    void SetSourceLines(const CLineTable* lines) { sourceLines = lines; }
    // Writes what the window shows to the file; false with a message when it
    // cannot.
    bool SaveTo(const QString& path, QString* error = nullptr);

    QPlainTextEdit* Text() const { return text; }
    QSpinBox* CapacityBox() const { return capacity; }
    QPushButton* SaveButton() const { return saveButton; }
    QPushButton* ClearButton() const { return clearButton; }

    // Told when recording must start or stop (the window shown or hidden).
    std::function<void(bool)> recording;
    // What turns a record's E-clock total into the cycle count the window
    // shows (added to it), asked under the gate; none: the total itself.
    std::function<uint64_t(const CMachineGate::Access&)> countOffset;
    // The "Save As..." file choice; empty when cancelled. Replaceable.
    std::function<QString()> chooseFile;

protected:
    void OnShow() override;
    void OnHide() override;

private:
    void SaveAs();

    CGuarded<CTraceRing>& ringState;
    CGuarded<CDebugger>& debuggerState;  // for its names
    // The window's own copy of the names (the worker reads the table, whose
    // lookups sort it on demand) and of the records last shown.
    CSymbolTable names;
    const CLineTable* sourceLines = nullptr;
    std::vector<STraceEntry> entries;
    std::vector<STraceEntry> shown;
    uint64_t shownOffset = 0;
    CMachineGate& gate;
    QPlainTextEdit* text = nullptr;
    QSpinBox* capacity = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* clearButton = nullptr;
    QLabel* countLabel = nullptr;
};
