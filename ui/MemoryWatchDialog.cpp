#include "ui/MemoryWatchDialog.h"

CMemoryWatchDialog::CMemoryWatchDialog(CHc11Cpu& cpu, CMachineGate& gate, QWidget* parent) : QDialog(parent) {
    (void)cpu;
    (void)gate;
    setWindowTitle("Memory Watch");
}

void CMemoryWatchDialog::Show(bool s) {
    shown = s;
    setVisible(s);
}

void CMemoryWatchDialog::Refresh() {}
