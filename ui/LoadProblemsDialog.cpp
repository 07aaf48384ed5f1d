// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/LoadProblemsDialog.h"

#include <QClipboard>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/ListingFont.h"

CLoadProblemsDialog::CLoadProblemsDialog(const QString& fileName, const QStringList& problems,
                                         QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QStringLiteral("Velmora"));
    summary = new QLabel(problems.size() == 1
                             ? QStringLiteral("%1 did not load cleanly: 1 problem.").arg(fileName)
                             : QStringLiteral("%1 did not load cleanly: %2 problems.")
                                   .arg(fileName)
                                   .arg(problems.size()),
                         this);
    summary->setTextFormat(Qt::PlainText);

    text = new QPlainTextEdit(this);
    text->setReadOnly(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    text->setLineWrapMode(QPlainTextEdit::NoWrap);
    text->setFont(ListingFont());
    text->setPlainText(problems.join(QLatin1Char('\n')));
    const QFontMetrics metrics(text->font());
    int widest = 0;
    for (const QString& line : problems)
        widest = qMax(widest, metrics.horizontalAdvance(line));
    text->setMinimumSize(qBound(300, widest + 40, 900),
                         metrics.lineSpacing() * qBound(3, int(problems.size()), 16) + 16);

    auto* buttons = new QDialogButtonBox(this);
    copyButton = buttons->addButton(QStringLiteral("Copy"), QDialogButtonBox::ActionRole);
    copyButton->setAutoDefault(false);
    okButton = buttons->addButton(QDialogButtonBox::Ok);
    okButton->setDefault(true);
    connect(copyButton, &QPushButton::clicked, this,
            [this] { QGuiApplication::clipboard()->setText(text->toPlainText()); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);

    auto* column = new QVBoxLayout(this);
    column->addWidget(summary);
    column->addWidget(text, 1);
    column->addWidget(buttons);
}
