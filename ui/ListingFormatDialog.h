// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class QComboBox;
class QLineEdit;
class QPushButton;

// "Choose LST file format.": the listing dialect and the address offset. "OK"
// takes the entries over; Escape closes the dialog and keeps the values it
// started with. "GNU as" heads the list; `dialectIndex` is the dialect's
// number of ListingFormat whatever its place in the list.
class CListingFormatDialog : public QDialog {
    Q_OBJECT
public:
    explicit CListingFormatDialog(QWidget* parent = nullptr);

    // The entry after the listing dialects: an assembly source file whose
    // addresses come from the loaded program's line table.
    static constexpr int kSourceIndex = 4;

    int dialectIndex = 0;
    QString offsetText = QStringLiteral("0");

    QComboBox* DialectList() const { return dialectList; }
    QLineEdit* OffsetEdit() const { return offsetEdit; }
    QPushButton* OkButton() const { return okButton; }
    // Chooses the dialect with this number in the list.
    void SelectDialect(int dialect);

    int exec() override;

    void accept() override;

private:
    QComboBox* dialectList = nullptr;
    QLineEdit* offsetEdit = nullptr;
    QPushButton* okButton = nullptr;
};
