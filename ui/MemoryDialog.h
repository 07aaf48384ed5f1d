#pragma once

#include <QDialog>

#include "core/Hc11Cpu.h"
#include "core/MachineGate.h"

class QPushButton;
class CMemoryListCtrl;

// "Memory": the whole address space as a table of 4096 rows of 16 bytes,
// each byte editable in place. Refreshing is repainting: the table reads the
// bytes it draws.
class CMemoryDialog : public QDialog {
    Q_OBJECT
public:
    CMemoryDialog(CHc11Cpu& cpu, CMachineGate& gate, QWidget* parent = nullptr);

    void Show(bool shown);
    bool IsShown() const { return shown; }
    // Every visible cell is read again at the next paint.
    void Refresh();

    CMemoryListCtrl* Table() const { return table; }
    QPushButton* UpdateButton() const { return updateButton; }
    QPushButton* CloseButton() const { return closeButton; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    QPushButton* closeButton = nullptr;
    QPushButton* updateButton = nullptr;
    CMemoryListCtrl* table = nullptr;
    bool shown = false;
};
