// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

class QLineEdit;
class QPushButton;
class QRadioButton;

// The modal value entry: a text and its base, "Hex" (0), "Decimal" (1) or
// "Binary" (2). A caller sets text and base, runs the dialog, and after "OK"
// reads valid and, when valid, value (0 to 0xFFFF).
class CValueEntryDialog : public QDialog {
    Q_OBJECT
public:
    explicit CValueEntryDialog(QWidget* parent = nullptr);

    int32_t value = -1;
    bool valid = false;
    QString text;
    int base = 0;

    // The value a text stands for in a base: -1 when it does not convert.
    static int32_t Convert(const QString& text, int base);
    // The text after a click on the radio button of `to`, from base `from`.
    // A text that does not convert in `from` stays as it is.
    static QString Reformat(const QString& text, int from, int to);

    QLineEdit* Edit() const { return edit; }
    QRadioButton* BaseButton(int b) const { return baseButtons[size_t(b)]; }
    QPushButton* OkButton() const { return okButton; }
    QPushButton* CancelButton() const { return cancelButton; }

    int exec() override;
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void BaseClicked(int to);

    QLineEdit* edit = nullptr;
    std::array<QRadioButton*, 3> baseButtons{};
    QPushButton* okButton = nullptr;
    QPushButton* cancelButton = nullptr;
};
