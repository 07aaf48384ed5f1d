#include "periph/ui/PortDialog.h"

CPortDialog::CPortDialog(CPort& port, const QString& title, CMachineGate& gate, QWidget* parent) : QDialog(parent) {
    (void)port;
    (void)gate;
    setWindowTitle(title);
}

void CPortDialog::Show(bool s) {
    shown = s;
    setVisible(s);
}
