// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

class QLabel;
class QPlainTextEdit;
class QPushButton;

// Every problem that a load reported, one line each as "name:line: what", in
// a text that can be selected and copied, with "Copy" for all of it.
class CLoadProblemsDialog : public QDialog {
    Q_OBJECT
public:
    CLoadProblemsDialog(const QString& fileName, const QStringList& problems,
                        QWidget* parent = nullptr);

    QLabel* Summary() const { return summary; }
    QPlainTextEdit* ProblemText() const { return text; }
    QPushButton* CopyButton() const { return copyButton; }
    QPushButton* OkButton() const { return okButton; }

private:
    QLabel* summary = nullptr;
    QPlainTextEdit* text = nullptr;
    QPushButton* copyButton = nullptr;
    QPushButton* okButton = nullptr;
};
