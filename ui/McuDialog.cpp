#include "ui/McuDialog.h"

CMcuDialog::CMcuDialog(CHc11Cpu& cpu, CMachineGate& gate, QWidget* parent) : QDialog(parent) {
    (void)cpu;
    (void)gate;
    setWindowTitle("MCU");
}

void CMcuDialog::Show(bool s) {
    shown = s;
    setVisible(s);
}

void CMcuDialog::Refresh() {}
