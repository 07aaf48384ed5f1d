#pragma once

#include <QDialog>
#include <cstdint>

#include "core/Hc11Cpu.h"
#include "core/MachineGate.h"

// Placeholder window: to be replaced by the real one.
class CCodeViewDialog : public QDialog {
    Q_OBJECT
public:
    explicit CCodeViewDialog(CHc11Cpu& cpu, QWidget* parent = nullptr);
    void Show(bool shown);
    bool ShowAddress(uint16_t address);
    bool IsShown() const { return shown; }

private:
    bool shown = false;
};
