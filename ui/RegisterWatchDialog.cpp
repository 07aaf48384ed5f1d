#include "ui/RegisterWatchDialog.h"

CRegisterWatchDialog::CRegisterWatchDialog(CHc11Cpu& cpu, CMachineGate& gate, QWidget* parent)
    : CMemoryWatchDialog(cpu, gate, parent) {
    setWindowTitle("Register Watch");
}
