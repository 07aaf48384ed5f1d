#pragma once

#include <functional>
#include <vector>

#include "debug/TraceRing.h"

#include "core/MachineGate.h"
#include "ui/ModelessWindow.h"

class CSymbolTable;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSpinBox;

// "Trace": the last N instructions executed (cycle, PC, symbol, instruction,
// registers before it). The worker records only while the window is shown.
class CTraceDialog : public CModelessWindow {
    Q_OBJECT
public:
    CTraceDialog(CTraceRing& ring, const CSymbolTable& symbols, CMachineGate& gate,
                 QWidget* parent = nullptr);
    Qt::DockWidgetArea DefaultDockArea() const override { return Qt::BottomDockWidgetArea; }

    // Shows what the ring holds now.
    void Refresh();
    // Writes what the window shows to the file; false with a message when it
    // cannot.
    bool SaveTo(const QString& path, QString* error = nullptr);

    QPlainTextEdit* Text() const { return text; }
    QSpinBox* CapacityBox() const { return capacity; }
    QPushButton* SaveButton() const { return saveButton; }
    QPushButton* ClearButton() const { return clearButton; }

    // Told when recording must start or stop (the window shown or hidden).
    std::function<void(bool)> recording;
    // The "Save As..." file choice; empty when cancelled. Replaceable.
    std::function<QString()> chooseFile;

protected:
    void OnShow() override;
    void OnHide() override;

private:
    void SaveAs();

    CTraceRing& ring;
    const CSymbolTable& symbols;
    CMachineGate& gate;
    QPlainTextEdit* text = nullptr;
    QSpinBox* capacity = nullptr;
    QPushButton* saveButton = nullptr;
    QPushButton* clearButton = nullptr;
    QLabel* countLabel = nullptr;
    std::vector<STraceEntry> entries;  // the ring's copy, one refresh's
};
