// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/UserGuide.h"

#include <QDialogButtonBox>
#include <QFile>
#include <QPushButton>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace {

QString Resource(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return QString();
    return QString::fromUtf8(file.readAll());
}

// roff's escapes and font changes in running text, as Markdown.
QString Inline(QString text) {
    static const struct {
        const char* from;
        const char* to;
    } escapes[] = {{"\\(lq", "\u201C"}, {"\\(rq", "\u201D"}, {"\\(em", "\u2014"},
                   {"\\(en", "\u2013"}, {"\\-", "-"},        {"\\e", "\\\\"},
                   {"\\&", ""},         {"\\ ", " "},        {"\\(bu", "\u2022"}};
    for (const auto& e : escapes)
        text.replace(QString::fromUtf8(e.from), QString::fromUtf8(e.to));
    // Font changes: bold and italic become emphasis, closed at the next
    // change and at the end of the line.
    QString out;
    QString open;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i + 2 < text.size() && text[i] == QLatin1Char('\\') &&
            text[i + 1] == QLatin1Char('f')) {
            const QChar font = text[i + 2];
            out += open;
            open = font == QLatin1Char('B')   ? QStringLiteral("**")
                   : font == QLatin1Char('I') ? QStringLiteral("*")
                                              : QString();
            out += open;
            i += 2;
            continue;
        }
        out += text[i];
    }
    return out + open;
}

// The words of a macro's line, quotes keeping blanks together.
QStringList Words(const QString& line) {
    QStringList words;
    QString word;
    bool quoted = false;
    for (QChar c : line) {
        if (c == QLatin1Char('"')) {
            quoted = !quoted;
        } else if (c == QLatin1Char(' ') && !quoted) {
            if (!word.isEmpty()) words.append(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty()) words.append(word);
    return words;
}

// .BR, .BI, .IR, ...: words in two fonts by turns.
QString Alternating(const QString& fonts, const QStringList& words) {
    QString out;
    for (qsizetype i = 0; i < words.size(); ++i) {
        const QChar f = fonts[i % 2];
        const QString mark = f == QLatin1Char('B')   ? QStringLiteral("**")
                             : f == QLatin1Char('I') ? QStringLiteral("*")
                                                     : QString();
        out += mark + Inline(words[i]) + mark;
    }
    return out;
}

}  // namespace

QString UserGuide::ManPageMarkdown(const QString& roff) {
    QStringList out;
    bool literal = false;
    bool term = false;  // the next line is a .TP's term
    for (const QString& raw : roff.split(QLatin1Char('\n'))) {
        const QString line = raw;
        if (line.startsWith(QLatin1String(".\\\"")) || line.startsWith(QLatin1String("'\\\"")))
            continue;
        if (literal && !line.startsWith(QLatin1String(".fi"))) {
            out << QStringLiteral("    ") +
                       Inline(line).remove(QStringLiteral("**")).remove(QLatin1Char('*'));
            continue;
        }
        QString text;
        if (line.startsWith(QLatin1Char('.'))) {
            const qsizetype blank = line.indexOf(QLatin1Char(' '));
            const QString macro = line.mid(1, blank < 0 ? -1 : blank - 1);
            const QStringList words = blank < 0 ? QStringList() : Words(line.mid(blank + 1));
            if (macro == QLatin1String("TH")) {
                out << QStringLiteral("# %1(%2)").arg(words.value(0).toLower(), words.value(1))
                    << QString();
                continue;
            }
            if (macro == QLatin1String("SH") || macro == QLatin1String("SS")) {
                out << QString()
                    << (macro == QLatin1String("SH") ? QStringLiteral("## ")
                                                     : QStringLiteral("### ")) +
                           Inline(words.join(QLatin1Char(' ')))
                    << QString();
                continue;
            }
            if (macro == QLatin1String("PP") || macro == QLatin1String("LP") ||
                macro == QLatin1String("P") || macro == QLatin1String("RS") ||
                macro == QLatin1String("RE") || macro == QLatin1String("IP")) {
                out << QString();
                if (macro == QLatin1String("IP") && !words.isEmpty())
                    out << QStringLiteral("- ") + Inline(words.front());
                continue;
            }
            if (macro == QLatin1String("TP")) {
                out << QString();
                term = true;
                continue;
            }
            if (macro == QLatin1String("nf")) {
                out << QString();
                literal = true;
                continue;
            }
            if (macro == QLatin1String("fi")) {
                literal = false;
                out << QString();
                continue;
            }
            if (macro == QLatin1String("B"))
                text = QStringLiteral("**") + Inline(words.join(QLatin1Char(' '))) +
                       QStringLiteral("**");
            else if (macro == QLatin1String("I"))
                text = QStringLiteral("*") + Inline(words.join(QLatin1Char(' '))) +
                       QStringLiteral("*");
            else if (macro.size() == 2 && QStringLiteral("BIR").contains(macro[0]) &&
                     QStringLiteral("BIR").contains(macro[1]))
                text = Alternating(macro, words);
            else
                continue;  // anything else of roff's is left out
        } else {
            text = Inline(line);
        }
        if (term) {
            // A term on a line of its own, its text indented below.
            out << text + QStringLiteral("  ");
            term = false;
            continue;
        }
        out << text;
    }
    return out.join(QLatin1Char('\n'));
}

QString UserGuide::Markdown() {
    QString guide = Resource(QStringLiteral(":/guide/README.md"));
    for (const char* page : {":/guide/man/velmora.1", ":/guide/man/velmora-run.1"}) {
        const QString roff = Resource(QString::fromLatin1(page));
        if (!roff.isEmpty()) guide += QStringLiteral("\n\n---\n\n") + ManPageMarkdown(roff);
    }
    return guide;
}

CUserGuideDialog::CUserGuideDialog(QWidget* parent) : QDialog(parent, Qt::Window) {
    setWindowTitle(QStringLiteral("Velmora User Guide"));
    browser = new QTextBrowser(this);
    browser->setOpenExternalLinks(true);
    browser->setMarkdown(UserGuide::Markdown());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::hide);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(browser);
    layout->addWidget(buttons);
    resize(760, 640);
}
