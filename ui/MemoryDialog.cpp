#include "ui/MemoryDialog.h"

CMemoryDialog::CMemoryDialog(CHc11Cpu& cpu, CMachineGate& gate, QWidget* parent) : QDialog(parent) {
    (void)cpu;
    (void)gate;
    setWindowTitle("Memory");
}

void CMemoryDialog::Show(bool s) {
    shown = s;
    setVisible(s);
}

void CMemoryDialog::Refresh() {}
