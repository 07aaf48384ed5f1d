#include "ui/CodeViewDialog.h"

CCodeViewDialog::CCodeViewDialog(CHc11Cpu& cpu, QWidget* parent) : QDialog(parent) {
    (void)cpu;
    setWindowTitle("Code View");
}

void CCodeViewDialog::Show(bool s) {
    shown = s;
    setVisible(s);
}

bool CCodeViewDialog::ShowAddress(uint16_t) { return false; }
