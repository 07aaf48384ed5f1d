// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/ChoosePinDialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

CChoosePinDialog::CChoosePinDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Choose The Pin"));
    setModal(true);

    auto* portBox = new QGroupBox(this);
    auto* portColumn = new QVBoxLayout(portBox);
    ports = new QButtonGroup(this);
    static const char* const kPorts[4] = {"PortA", "PortB", "PortC", "PortD"};
    for (int i = 0; i < 4; ++i) {
        auto* r = new QRadioButton(QString::fromLatin1(kPorts[i]), portBox);
        ports->addButton(r, i);
        portColumn->addWidget(r);
    }

    auto* pinBox = new QGroupBox(this);
    auto* pinGrid = new QGridLayout(pinBox);
    pins = new QButtonGroup(this);
    for (int i = 0; i < 8; ++i) {
        auto* r = new QRadioButton(QStringLiteral("Pin %1").arg(i), pinBox);
        pins->addButton(r, i);
        pinGrid->addWidget(r, i % 4, i / 4);
    }

    ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setDefault(true);
    cancel = new QPushButton(QStringLiteral("Cancel"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    buttons->addStretch(1);

    auto* row = new QHBoxLayout(this);
    row->addWidget(portBox);
    row->addWidget(pinBox);
    row->addLayout(buttons);
    row->setSizeConstraint(QLayout::SetFixedSize);

    ports->button(0)->setChecked(true);
    pins->button(0)->setChecked(true);
}

int CChoosePinDialog::exec() {
    ports->button(0)->setChecked(true);
    pins->button(0)->setChecked(true);
    ok->setFocus();
    return QDialog::exec();
}

int CChoosePinDialog::PortIndex() const {
    return ports->checkedId();
}

int CChoosePinDialog::PinIndex() const {
    return pins->checkedId();
}
