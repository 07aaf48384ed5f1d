// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>

#include "core/MachineGate.h"
#include "ui/ModelessWindow.h"

#include "core/Guarded.h"

class CDebugger;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

// "Breakpoints": the debugger's breakpoints (address, condition, hit count)
// and watchpoints (range, read/write, value), each with a check box that
// enables it. Addresses may be typed as symbols or symbol+offset.
class CBreakpointsDialog : public CModelessWindow {
    Q_OBJECT
public:
    CBreakpointsDialog(CGuarded<CDebugger>& debugger, CMachineGate& gate,
                       QWidget* parent = nullptr);
    Qt::DockWidgetArea DefaultDockArea() const override { return Qt::BottomDockWidgetArea; }

    // Re-reads both lists (hit counts change during runs).
    void Refresh();

    // Reads the fields above each list and adds what they describe; false,
    // with the reason in ErrorText, when they describe nothing.
    bool AddBreakpoint();
    bool AddWatchpoint();
    // Removes the selected entries of both lists.
    void RemoveSelected();

    QTreeWidget* BreakpointList() const { return breakList; }
    QTreeWidget* WatchpointList() const { return watchList; }
    QLineEdit* AddressEdit() const { return addressEdit; }
    QLineEdit* ConditionEdit() const { return conditionEdit; }
    QSpinBox* HitCountBox() const { return hitBox; }
    QLineEdit* RangeEdit() const { return rangeEdit; }
    QComboBox* KindBox() const { return kindBox; }
    QLineEdit* ValueEdit() const { return valueEdit; }
    QString ErrorText() const;

    // Told when a breakpoint or watchpoint was added, removed or switched.
    std::function<void()> changed;
    // Told of each one added with the text its address was typed as, so that
    // a reload can find the name again.
    std::function<void(int id, const std::string& text)> breakpointNamed;
    std::function<void(int id, const std::string& from, const std::string& to)> watchpointNamed;

protected:
    void OnShow() override;

private:
    void ItemChanged(QTreeWidgetItem* item, int column);
    void Fail(const QString& text);

    CGuarded<CDebugger>& debuggerState;
    CMachineGate& gate;
    bool filling = false;
    QTreeWidget* breakList = nullptr;
    QTreeWidget* watchList = nullptr;
    QLineEdit* addressEdit = nullptr;
    QLineEdit* conditionEdit = nullptr;
    QSpinBox* hitBox = nullptr;
    QLineEdit* rangeEdit = nullptr;
    QComboBox* kindBox = nullptr;
    QLineEdit* valueEdit = nullptr;
    QLabel* errorLabel = nullptr;
};
