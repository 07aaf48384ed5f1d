#include "periph/ui/CharDisplayDialog.h"

CCharDisplayDialog::CCharDisplayDialog(CHc11Cpu& cpu, CMachineGate& gate, QWidget* parent) : QDialog(parent) {
    (void)cpu;
    (void)gate;
    setWindowTitle("4 Character Display");
}

void CCharDisplayDialog::Show(bool s) {
    shown = s;
    setVisible(s);
}
