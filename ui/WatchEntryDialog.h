// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class QLineEdit;
class QPushButton;

// The modal entry of a new watch: its name and its address as hexadecimal
// text of at most four characters.
class CWatchEntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit CWatchEntryDialog(QWidget* parent = nullptr);

    QString addressText;
    QString nameText;

    QLineEdit* NameEdit() const { return nameEdit; }
    QLineEdit* AddressEdit() const { return addressEdit; }
    QPushButton* OkButton() const { return okButton; }
    QPushButton* CancelButton() const { return cancelButton; }

    int exec() override;
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLineEdit* nameEdit = nullptr;
    QLineEdit* addressEdit = nullptr;
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
