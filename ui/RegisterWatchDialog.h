// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ui/MemoryWatchDialog.h"

// "Register Watch": the memory watch with one fixed row for each register of
// the block at 0x1000-0x103F; it cannot add or delete rows. The addresses are
// absolute: after the block has moved, the rows show what 0x1000-0x103F hold.
class CRegisterWatchDialog : public CMemoryWatchDialog {
    Q_OBJECT
public:
    explicit CRegisterWatchDialog(CMachineGate& gate, QWidget* parent = nullptr);
    Qt::DockWidgetArea DefaultDockArea() const override { return Qt::RightDockWidgetArea; }
};
