// SPDX-License-Identifier: GPL-3.0-or-later
// The code view: listings of each dialect read into rows with an address
// index, the program counter selecting its row, the format dialog, the font
// and the layout.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QFontDatabase>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include "tests/gui/UiHelpers.h"
#include "ui/CodeViewDialog.h"
#include "ui/ListingFormat.h"
#include "ui/ListingFormatDialog.h"

namespace {

using uitest::CorpusPath;

class CodeView : public ::testing::Test {
protected:
    uitest::Machine m;
    CCodeViewDialog view;
    QTemporaryDir dir;
    int formatDialogRuns = 0;

    // Loads a file, answering the format dialog through its own controls.
    void Load(const QString& path, int dialect, const QString& offset) {
        view.runFormatDialog = [this, dialect, offset](CListingFormatDialog& d) {
            ++formatDialogRuns;
            d.SelectDialect(dialect);
            d.OffsetEdit()->setText(offset);
            d.OkButton()->click();
        };
        view.LoadListing(path);
    }
    QString Write(const char* name, const QByteArray& content) {
        const QString path = dir.filePath(QLatin1String(name));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        return path;
    }
    QString SelectedText() const { return view.RowText(view.SelectedRow()); }
};

struct CorpusCase {
    const char* file;
    int dialect;
    const char* offset;
    uint16_t address;
    const char* selected;  // a piece of the row that the address selects
};

TEST_F(CodeView, CorpusListingsInEachDialectSelectTheRowOfAnAddress) {
    const CorpusCase cases[] = {
        {"bsort/bsort.asx.lst", 0, "0", 0xF000, "BUBSORT:"},
        {"bsort/bsort.asx.rst", 1, "0", 0xF029, "START:"},
        {"bsort/bsort.as11.lst", 2, "0", 0xF00B, "LOOP     LDAA"},
        {"bsort/bsort.gnu.lst", 3, "F000", 0xF029, "START:"},
        {"bsort/bsort.gnuabs.lst", 3, "0", 0xFFFE, ".word    START"},
        {"gas-insns/insns.gnu.lst", 3, "C000", 0xC00A, "bne Loop"},
        {"buffalo25/buf25.rst", 0, "0", 0xE000, "ldx    #porte"},
    };
    for (const CorpusCase& c : cases) {
        SCOPED_TRACE(c.file);
        view.Clear();
        Load(CorpusPath(c.file), c.dialect, QLatin1String(c.offset));
        QFile f(CorpusPath(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        // Every line is a row (the file ends with a line feed).
        EXPECT_EQ(view.RowCount(), lines.size() - 1);
        EXPECT_TRUE(view.ShowAddress(c.address));
        EXPECT_TRUE(SelectedText().contains(QLatin1String(c.selected)))
            << SelectedText().toStdString();
    }
}

TEST_F(CodeView, GnuListingSectionRelativeAddressesAndHeaders) {
    Load(CorpusPath("bsort/bsort.gnu.lst"), 3, QStringLiteral("F000"));
    // The page header, a continuation line and a comment carry no address.
    EXPECT_EQ(view.RowText(0), QStringLiteral("M68HC11 GAS  bsort.gnu.s             page 1"));
    EXPECT_FALSE(view.ShowAddress(0xF000 + 0x22)) << "no line of the listing is at 0x0022";
    ASSERT_TRUE(view.ShowAddress(0xF00B));
    EXPECT_TRUE(SelectedText().startsWith(QLatin1String("  29 000b A6 00")));
    // Lines 22 (data section) and 52 (vector section) are at section offset 0
    // too; with one offset the last of them wins.
    ASSERT_TRUE(view.ShowAddress(0xF000));
    EXPECT_TRUE(SelectedText().contains(QLatin1String(".word")));
}

TEST_F(CodeView, FollowsTheProgramCounterOfAnAssembledProgram) {
    ASSERT_TRUE(m.LoadProgram("ui_count.s19"));
    Load(uitest::ProgramPath("ui_count.lst"), 3, QStringLiteral("8000"));
    for (int i = 0; i < 3; ++i)
        m.cpu.Step();
    ASSERT_EQ(m.cpu.PC, 0x8009);
    ASSERT_TRUE(view.ShowAddress(m.cpu.PC));
    EXPECT_TRUE(SelectedText().contains(QLatin1String("inc   count")));
    m.cpu.Step();
    ASSERT_TRUE(view.ShowAddress(m.cpu.PC));
    EXPECT_TRUE(SelectedText().contains(QLatin1String("ldaa  count")));
}

TEST_F(CodeView, LongLinesTabsCrLfAndALastLineWithoutLineFeed) {
    const QByteArray longLine(300, 'x');
    const QByteArray exact(255, 'y');
    const QByteArray tabs(70, '\t');
    const QString path = Write("lines.lst", longLine + "\n" + exact + "\n" + "a\tb\n" + tabs +
                                                "\n" + "8000 86 01\r\n" + "9000 20 fe");
    Load(path, 0, QStringLiteral("0"));
    ASSERT_EQ(view.RowCount(), 7);
    EXPECT_EQ(view.RowText(0), QString(255, QLatin1Char('x')));
    EXPECT_EQ(view.RowText(1), QString(45, QLatin1Char('x')));
    EXPECT_EQ(view.RowText(2), QString(255, QLatin1Char('y'))) << "255 characters are one row";
    EXPECT_EQ(view.RowText(3), QStringLiteral("a    b"));
    EXPECT_EQ(view.RowText(4), QString(255, QLatin1Char(' ')));
    EXPECT_EQ(view.RowText(5), QStringLiteral("8000 86 01"));
    EXPECT_EQ(view.RowText(6), QStringLiteral("9000 20 fe"));
    EXPECT_EQ(view.IndexedRow(0x9000), 6);
}

TEST_F(CodeView, LastLineOfAnAddressWinsAndASecondLoadAppends) {
    const QString path = Write("twice.lst", "   8000 86 01\n        ; comment\n   8000 87 02\n");
    Load(path, 0, QStringLiteral("0"));
    ASSERT_EQ(view.RowCount(), 3);
    EXPECT_EQ(view.RowText(1), QStringLiteral("        ; comment"));
    ASSERT_TRUE(view.ShowAddress(0x8000));
    EXPECT_EQ(view.SelectedRow(), 2);

    Load(path, 0, QStringLiteral("0"));
    EXPECT_EQ(view.RowCount(), 6);
    EXPECT_EQ(view.SelectedRow(), 2) << "loading does not move the selection";
    ASSERT_TRUE(view.ShowAddress(0x8000));
    EXPECT_EQ(view.SelectedRow(), 5);

    // An address that no line carries leaves the selection where it was.
    EXPECT_FALSE(view.ShowAddress(0x1234));
    EXPECT_EQ(view.SelectedRow(), 5);

    view.ClearButton()->click();
    EXPECT_EQ(view.RowCount(), 0);
    EXPECT_FALSE(view.ShowAddress(0x8000));
}

TEST_F(CodeView, EscapeInTheFormatDialogKeepsTheDetectedDialectWithoutOffset) {
    const QString path = Write("as11.lst", "0005 8000 86 01\n");
    // The real modal dialog: another dialect and offset are picked, then
    // Escape leaves it.
    QString offered;
    uitest::OnNextModal([&](QWidget* w) {
        auto* d = qobject_cast<CListingFormatDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->windowTitle(), QStringLiteral("Choose LST file format."));
        offered = d->DialectList()->currentText();
        d->SelectDialect(1);
        d->OffsetEdit()->setText(QStringLiteral("10"));
        QTest::keyClick(d, Qt::Key_Escape);
    });
    view.LoadListing(path);
    EXPECT_EQ(offered, QStringLiteral("AS11M")) << "the dialect of the file's lines";
    ASSERT_EQ(view.RowCount(), 1);
    // As "AS11M": line 5, address 0x8000.
    EXPECT_EQ(view.IndexedRow(0x8000), 0);
    EXPECT_FALSE(view.IndexedRow(0x0005));
}

// The dialect of each corpus listing is recognised from its lines.
TEST(ListingDialect, IsDetectedFromTheLines) {
    const struct {
        const char* file;
        int dialect;
    } cases[] = {{"bsort/bsort.asx.lst", 0},    {"bsort/bsort.asx.rst", 0},
                 {"bsort/bsort.as11.lst", 2},   {"bsort/bsort.gnu.lst", 3},
                 {"bsort/bsort.gnuabs.lst", 3}, {"gas-insns/insns.gnu.lst", 3},
                 {"buffalo25/buf25.rst", 0},    {"t6811/t6811.lst", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QFile f(CorpusPath(c.file));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray text = f.readAll();
        EXPECT_EQ(
            ListingFormat::DetectDialect(std::string_view(text.constData(), size_t(text.size()))),
            c.dialect);
    }
    // Without a page header: GNU as by its layout, else as6811.
    EXPECT_EQ(ListingFormat::DetectDialect("   7 0000 7C 90 00    \tinc starts\n"), 3);
    EXPECT_EQ(ListingFormat::DetectDialect("C000 86 01   ldaa #1\n"), 0);
    EXPECT_EQ(ListingFormat::DetectDialect(""), 0);
}

TEST_F(CodeView, AFileThatCannotBeOpenedChangesNothing) {
    view.AddLine(QStringLiteral("kept"), 0x100);
    Load(dir.filePath(QStringLiteral("missing.lst")), 0, QStringLiteral("0"));
    EXPECT_EQ(formatDialogRuns, 0) << "no dialog for a file that cannot be opened";
    EXPECT_EQ(view.RowCount(), 1);

    // "Load LST File" with the file choice cancelled does nothing either.
    view.chooseFile = [] { return QString(); };
    view.LoadButton()->click();
    EXPECT_EQ(view.RowCount(), 1);
    EXPECT_EQ(formatDialogRuns, 0);
}

TEST_F(CodeView, FormatDialogOffersFourDialectsSourceAndAFourCharacterOffset) {
    CListingFormatDialog d;
    ASSERT_EQ(d.DialectList()->count(), 5);
    const char* names[] = {"GNU as", "as6811", "GCC", "AS11M", "Source"};
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(d.DialectList()->itemText(i), QLatin1String(names[i]));
    EXPECT_FALSE(d.DialectList()->isEditable());
    EXPECT_EQ(d.DialectList()->currentText(), QStringLiteral("as6811"));
    EXPECT_EQ(d.OffsetEdit()->text(), QStringLiteral("0"));
    d.OffsetEdit()->clear();
    QTest::keyClicks(d.OffsetEdit(), QStringLiteral("12345"));
    EXPECT_EQ(d.OffsetEdit()->text(), QStringLiteral("1234"));
    d.DialectList()->setCurrentIndex(0);
    d.OkButton()->click();
    EXPECT_EQ(d.dialectIndex, 3) << "GNU as";
    EXPECT_EQ(d.offsetText, QStringLiteral("1234"));
    bool labelled = false;
    for (auto* label : d.findChildren<QLabel*>())
        labelled =
            labelled || label->text() == QLatin1String("Address Offset  (GNU as, GCC files)");
    EXPECT_TRUE(labelled);
}

TEST_F(CodeView, FixedPitchFontAndResizeLayout) {
    const QFont font = view.RowList()->font();
    const QFontInfo info(font);
    EXPECT_TRUE(info.fixedPitch()) << info.family().toStdString();
    EXPECT_LE(QFontMetrics(font).height(), 14);
    if (QFontDatabase::hasFamily(QStringLiteral("Courier New"))) {
        EXPECT_EQ(info.family(), QStringLiteral("Courier New"));
    } else if (QFontDatabase::hasFamily(QStringLiteral("Liberation Mono"))) {
        EXPECT_EQ(info.family(), QStringLiteral("Liberation Mono"));
    }

    view.Show(true);
    view.resize(601, 400);
    uitest::Pump(20);
    EXPECT_EQ(view.RowList()->geometry(), QRect(10, 10, 581, 350));
    QPushButton* close = view.CloseButton();
    EXPECT_EQ(close->geometry().right(), 601 - 10 - 1);
    EXPECT_EQ(close->y(), 400 - close->height() - 10);
    EXPECT_EQ(view.LoadButton()->x(), 10);
    EXPECT_EQ(view.ClearButton()->x(), 601 / 2 - view.ClearButton()->width() / 2);
    EXPECT_EQ(view.RowList()->columnWidth(0), view.RowList()->viewport()->width());
    EXPECT_TRUE(view.RowList()->isHeaderHidden());
    EXPECT_EQ(view.RowList()->headerItem()->text(0), QStringLiteral("Source Listing"));

    close->click();
    EXPECT_FALSE(view.IsShown());
    EXPECT_FALSE(view.isVisible());
}

// A line longer than the view scrolls sideways instead of being cut, and the
// window cannot be shrunk until its buttons overlap.
TEST_F(CodeView, LongLinesScrollAndTheButtonsNeverOverlap) {
    view.Show(true);
    view.resize(400, 300);
    uitest::Pump(20);
    const QString line = QStringLiteral("  42 c000 86 01 ") + QString(200, QLatin1Char('x'));
    view.AddLine(line, 0xC000);
    uitest::Pump(20);
    QTreeWidget* rows = view.RowList();
    EXPECT_EQ(view.RowText(0), line);
    EXPECT_GT(rows->columnWidth(0), rows->viewport()->width());
    EXPECT_GT(rows->horizontalScrollBar()->maximum(), 0);
    view.Clear();
    uitest::Pump(20);
    EXPECT_EQ(rows->columnWidth(0), rows->viewport()->width());

    view.resize(10, 10);
    uitest::Pump(20);
    const QRect load = view.LoadButton()->geometry();
    const QRect clear = view.ClearButton()->geometry();
    const QRect close = view.CloseButton()->geometry();
    EXPECT_FALSE(load.intersects(clear));
    EXPECT_FALSE(clear.intersects(close));
    EXPECT_GT(rows->height(), 0);
    view.Show(false);
}

// The program counter inside a line's code (continuation lines carry no
// address) selects that line; far from any line, no row stays selected.
TEST_F(CodeView, ProgramCounterSelectsItsLineOrNone) {
    view.AddLine(QStringLiteral("start"), 0x8000);
    view.AddLine(QStringLiteral("block of 32 bytes"), 0x8004);
    view.AddLine(QStringLiteral("     4C 4C 4C 4C"), std::nullopt);
    view.AddLine(QStringLiteral("after"), 0x8024);
    view.ShowProgramCounter(0x8000);
    EXPECT_EQ(view.SelectedRow(), 0);
    view.ShowProgramCounter(0x8010);
    EXPECT_EQ(view.SelectedRow(), 1);
    view.ShowProgramCounter(0x8024);
    EXPECT_EQ(view.SelectedRow(), 3);
    view.ShowProgramCounter(0x9000);
    EXPECT_EQ(view.SelectedRow(), -1);
    view.ShowProgramCounter(0x7FFF);
    EXPECT_EQ(view.SelectedRow(), -1);
}

}  // namespace
