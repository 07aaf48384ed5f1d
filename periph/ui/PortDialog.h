#pragma once

#include <QDialog>
#include <cstdint>

#include "core/Hc11Cpu.h"
#include "core/MachineGate.h"

// Placeholder window: to be replaced by the real one.
class CPortDialog : public QDialog {
    Q_OBJECT
public:
    explicit CPortDialog(CPort& port, const QString& title, CMachineGate& gate, QWidget* parent = nullptr);
    void Show(bool shown);
    bool IsShown() const { return shown; }

private:
    bool shown = false;
};
