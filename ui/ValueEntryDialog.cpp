// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ValueEntryDialog.h"

#include <QButtonGroup>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <optional>

#include "ui/DialogUnits.h"
#include "ui/FormattedInput.h"
#include "ui/PointerPlacement.h"

namespace {

std::optional<int32_t> Read(const QString& text, int base) {
    const std::string s = text.toStdString();
    switch (base) {
        case 0:
            return FormattedInput::ReadHex(s);
        case 1:
            return FormattedInput::ReadDecimal(s);
        case 2:
            return FormattedInput::ReadBinaryDigits(s);
        default:
            return std::nullopt;
    }
}

QString Write(int32_t value, int base) {
    switch (base) {
        case 0:
            return QString::number(uint32_t(value), 16).toUpper();
        case 1:
            return QString::number(value);
        default: {
            char digits[9];
            return QString::fromLatin1(FormattedInput::EightBinaryDigits(uint8_t(value), digits));
        }
    }
}

}  // namespace

CValueEntryDialog::CValueEntryDialog(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint) {
    const CDialogUnits du(font());
    edit = new QLineEdit(this);
    edit->setGeometry(du.Rect(7, 7, 80, 14));

    const char* const names[3] = {"Hex", "Decimal", "Binary"};
    auto* group = new QButtonGroup(this);
    for (int b = 0; b < 3; ++b) {
        auto* radio = new QRadioButton(QString::fromLatin1(names[b]), this);
        radio->setGeometry(du.Rect(7, 27 + 12 * b, 50, 10));
        group->addButton(radio, b);
        baseButtons[size_t(b)] = radio;
        connect(radio, &QRadioButton::clicked, this, [this, b] { BaseClicked(b); });
    }

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setDefault(true);
    okButton->setGeometry(du.Rect(95, 7, 50, 14));
    cancelButton = new QPushButton(QStringLiteral("Cancel"), this);
    cancelButton->setAutoDefault(false);
    cancelButton->setGeometry(du.Rect(95, 24, 50, 14));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    setFixedSize(du.X(152), du.Y(68));
}

int CValueEntryDialog::exec() {
    edit->setText(text);
    if (base >= 0 && base < 3) baseButtons[size_t(base)]->setChecked(true);
    edit->selectAll();
    edit->setFocus();
    return QDialog::exec();
}

void CValueEntryDialog::showEvent(QShowEvent* event) {
    // The list of what it changes stays in view.
    PlaceBeside(this, parentWidget());
    QDialog::showEvent(event);
}

void CValueEntryDialog::accept() {
    text = edit->text();
    for (int b = 0; b < 3; ++b)
        if (baseButtons[size_t(b)]->isChecked()) base = b;
    value = Convert(text, base);
    valid = value >= 0 && value <= 0xFFFF;
    QDialog::accept();
}

int32_t CValueEntryDialog::Convert(const QString& text, int base) {
    return Read(text, base).value_or(-1);
}

QString CValueEntryDialog::Reformat(const QString& text, int from, int to) {
    if (from == to) return text;
    const std::optional<int32_t> v = Read(text, from);
    if (!v) return text;
    return Write(*v, to);
}

void CValueEntryDialog::BaseClicked(int to) {
    edit->setText(Reformat(edit->text(), base, to));
    base = to;
}
