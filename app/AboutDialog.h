// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QPushButton;

// "About the Pardix": the version text, a picture, "OK" and a "More" button
// that nothing enables.
class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    static constexpr int IDD = 100;
    explicit CAboutDlg(QWidget* parent = nullptr);
    QPushButton* OkButton() const { return okButton; }
    QPushButton* MoreButton() const { return moreButton; }

private:
    QPushButton* okButton = nullptr;
    QPushButton* moreButton = nullptr;
};
