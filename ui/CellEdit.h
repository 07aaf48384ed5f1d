// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QLineEdit>
#include <QString>
#include <functional>
#include <optional>

// The text box over one cell of the memory table while it is edited. Enter
// and focus loss end editing with the text, Escape ends it with none; the box
// widens as the text grows, up to the right edge of the table. It reports the
// end once and then deletes itself.
class CCellEdit : public QLineEdit {
    Q_OBJECT
public:
    using EndReport = std::function<void(int row, int column, std::optional<QString> text)>;

    CCellEdit(int row, int column, const QString& initialText, QWidget* parent, EndReport report);

    const int row;
    const int column;
    const QString initialText;
    bool cancelled = false;

    // Ends editing now (as losing the focus does); later calls do nothing.
    void Finish();
    bool Finished() const { return finished; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void Widen();
    void HandFocusBack();

    EndReport report;
    bool finished = false;
};
