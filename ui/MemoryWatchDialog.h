#pragma once

#include <QDialog>
#include <cstdint>

#include "core/Hc11Cpu.h"
#include "core/MachineGate.h"

// Placeholder window: to be replaced by the real one.
class CMemoryWatchDialog : public QDialog {
    Q_OBJECT
public:
    explicit CMemoryWatchDialog(CHc11Cpu& cpu, CMachineGate& gate, QWidget* parent = nullptr);
    void Show(bool shown);
    void Refresh();
    bool IsShown() const { return shown; }

private:
    bool shown = false;
};
