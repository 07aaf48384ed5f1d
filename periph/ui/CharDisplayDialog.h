#pragma once

#include <QDialog>
#include <cstdint>

#include "core/Hc11Cpu.h"
#include "core/MachineGate.h"

// Placeholder window: to be replaced by the real one.
class CCharDisplayDialog : public QDialog {
    Q_OBJECT
public:
    explicit CCharDisplayDialog(CHc11Cpu& cpu, CMachineGate& gate, QWidget* parent = nullptr);
    void Show(bool shown);
    bool IsShown() const { return shown; }

private:
    bool shown = false;
};
