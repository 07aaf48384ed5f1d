// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/WatchEntryDialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/DialogUnits.h"
#include "ui/PointerPlacement.h"

CWatchEntryDialog::CWatchEntryDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Add Memory Watch"));
    const CDialogUnits du(font());
    auto* nameLabel = new QLabel(QStringLiteral("Name"), this);
    nameLabel->setGeometry(du.Rect(7, 5, 80, 8));
    nameEdit = new QLineEdit(this);
    nameEdit->setGeometry(du.Rect(7, 15, 80, 14));
    auto* addressLabel = new QLabel(QStringLiteral("Address (hex)"), this);
    addressLabel->setGeometry(du.Rect(7, 34, 80, 8));
    addressEdit = new QLineEdit(this);
    addressEdit->setMaxLength(4);
    addressEdit->setGeometry(du.Rect(7, 44, 40, 14));

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    okButton->setGeometry(du.Rect(95, 15, 50, 14));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setAutoDefault(false);
    cancelButton->setGeometry(du.Rect(95, 32, 50, 14));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(du.X(152), du.Y(65));
}

int CWatchEntryDialog::exec() {
    nameEdit->setText(nameText);
    addressEdit->setText(addressText);
    nameEdit->setFocus();
    return QDialog::exec();
}

void CWatchEntryDialog::showEvent(QShowEvent* event) {
    CentreOnPointer(this);
    QDialog::showEvent(event);
}

void CWatchEntryDialog::accept() {
    addressText = addressEdit->text();
    nameText = nameEdit->text();
    QDialog::accept();
}
