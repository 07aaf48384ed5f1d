// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QButtonGroup;
class QPushButton;

// "Choose The Pin": a port A-D and a pin 0-7 for the pin scope. Each time it
// opens it starts with "PortA" and "Pin 0".
class CChoosePinDialog : public QDialog {
    Q_OBJECT
public:
    explicit CChoosePinDialog(QWidget* parent = nullptr);

    int PortIndex() const;
    int PinIndex() const;
    QButtonGroup* PortGroup() const { return ports; }
    QButtonGroup* PinGroup() const { return pins; }
    QPushButton* OkButton() const { return ok; }
    QPushButton* CancelButton() const { return cancel; }

    int exec() override;

private:
    QButtonGroup* ports = nullptr;
    QButtonGroup* pins = nullptr;
    QPushButton* ok = nullptr;
    QPushButton* cancel = nullptr;
};
