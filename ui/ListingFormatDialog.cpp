// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ListingFormatDialog.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ui/DialogUnits.h"
#include "ui/ListingFormat.h"

static_assert(CListingFormatDialog::kSourceIndex == ListingFormat::kDialectCount);

CListingFormatDialog::CListingFormatDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint) {
    setWindowTitle(QStringLiteral("Choose LST file format."));
    const CDialogUnits du(font());

    auto* typeLabel = new QLabel(QStringLiteral("File Type"), this);
    typeLabel->setGeometry(du.Rect(7, 7, 100, 8));
    dialectList = new QComboBox(this);
    dialectList->setEditable(false);
    for (int i : {3, 0, 1, 2})
        dialectList->addItem(QString::fromLatin1(ListingFormat::DialectName(i)), i);
    dialectList->addItem(QStringLiteral("Source"), ListingFormat::kDialectCount);
    dialectList->setGeometry(du.Rect(7, 17, 100, 14));

    auto* offsetLabel = new QLabel(QStringLiteral("Address Offset  (GNU as, GCC files)"), this);
    offsetLabel->setGeometry(du.Rect(7, 37, 120, 8));
    offsetLabel->resize(qMax(offsetLabel->width(), offsetLabel->sizeHint().width()),
                        offsetLabel->height());
    offsetEdit = new QLineEdit(this);
    offsetEdit->setMaxLength(4);
    offsetEdit->setGeometry(du.Rect(7, 47, 40, 14));

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    okButton->setGeometry(du.Rect(77, 67, 50, 14));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);

    setFixedSize(qMax(du.X(134), offsetLabel->geometry().right() + du.X(7)), du.Y(88));

    SelectDialect(dialectIndex);
    offsetEdit->setText(offsetText);
}

void CListingFormatDialog::SelectDialect(int dialect) {
    const int row = dialectList->findData(dialect);
    if (row >= 0) dialectList->setCurrentIndex(row);
}

int CListingFormatDialog::exec() {
    SelectDialect(dialectIndex);
    offsetEdit->setText(offsetText);
    return QDialog::exec();
}

void CListingFormatDialog::accept() {
    dialectIndex = dialectList->currentData().toInt();
    offsetText = offsetEdit->text();
    QDialog::accept();
}
