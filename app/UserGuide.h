// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>
#include <QString>

class QTextBrowser;

// The user guide of Help > Contents: the README and the manual pages of
// velmora and velmora-run, built into the program.
namespace UserGuide {

// The whole guide as Markdown.
QString Markdown();
// One manual page (roff with the man macros) as Markdown.
QString ManPageMarkdown(const QString& roff);

}  // namespace UserGuide

// The window that shows the guide; closing it only hides it.
class CUserGuideDialog : public QDialog {
    Q_OBJECT
public:
    explicit CUserGuideDialog(QWidget* parent = nullptr);
    QTextBrowser* Browser() const { return browser; }

private:
    QTextBrowser* browser = nullptr;
};
