#pragma once

#include "ui/MemoryWatchDialog.h"

// Placeholder window: to be replaced by the real one.
class CRegisterWatchDialog : public CMemoryWatchDialog {
    Q_OBJECT
public:
    explicit CRegisterWatchDialog(CHc11Cpu& cpu, CMachineGate& gate, QWidget* parent = nullptr);
};
