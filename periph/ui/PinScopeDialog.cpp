#include "periph/ui/PinScopeDialog.h"

CPinScopeDialog::CPinScopeDialog(CHc11Cpu& cpu, CMachineGate& gate, QWidget* parent) : QDialog(parent) {
    (void)cpu;
    (void)gate;
    setWindowTitle("Pin Scope (beta version)");
}

void CPinScopeDialog::Show(bool s) {
    shown = s;
    setVisible(s);
}
