// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <cstdint>

#include "core/MachineGate.h"
#include "ui/ModelessWindow.h"

class QLabel;
class QPushButton;
class QTreeWidget;

// "MCU": the processor's registers by name, one of which the user can
// replace. The stores go straight into the register record and follow none of
// the instruction set's rules (the X bit of CCR can be set again here).
class CMcuDialog : public CModelessWindow {
    Q_OBJECT
public:
    explicit CMcuDialog(CMachineGate& gate, QWidget* parent = nullptr);
    // Rewrites the values of rows 0 to 7 from the register record.
    void Refresh();
    void Modify();

    // The condition codes in the template "0 0 0 0  0 0 0  0", S first.
    static QString CcrText(uint8_t ccr);

    QTreeWidget* Table() const { return table; }
    QPushButton* ModifyButton() const { return modifyButton; }
    QPushButton* UpdateButton() const { return updateButton; }
    QPushButton* CloseButton() const { return closeButton; }
    // The debugger's stopwatch line under the buttons.
    void SetStopwatchText(const QString& text);
    QString StopwatchText() const;

protected:
    void OnShow() override { Refresh(); }

private:
    CMachineGate& gate;
    QTreeWidget* table = nullptr;
    QPushButton* modifyButton = nullptr;
    QPushButton* updateButton = nullptr;
    QPushButton* closeButton = nullptr;
    QLabel* stopwatchLabel = nullptr;
};
