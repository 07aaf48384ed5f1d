// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/Hc11Cpu.h"
#include "core/MachineGate.h"
#include "ui/ModelessWindow.h"

#include "core/Guarded.h"

class CDebugger;
class QTreeWidget;

// "Call Stack": the return addresses found on the stack above SP, innermost
// first, with their symbols and the call or interrupt that pushed each.
class CCallStackDialog : public CModelessWindow {
    Q_OBJECT
public:
    CCallStackDialog(CMachineGate& gate, CGuarded<CDebugger>& debugger, QWidget* parent = nullptr);

    void Refresh();
    QTreeWidget* List() const { return list; }

protected:
    void OnShow() override;

private:
    CMachineGate& gate;
    CGuarded<CDebugger>& debuggerState;
    QTreeWidget* list = nullptr;
};
