// SPDX-License-Identifier: GPL-3.0-or-later
// The code view in source mode: an ELF executable opened in the window shows
// its assembly source, and stepping moves the selection through it.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/Hc11View.h"
#include "app/VelmoraDoc.h"
#include "AppFixture.h"
#include "ui/CodeViewDialog.h"
#include "ui/ListingFormatDialog.h"

namespace {

const QString kTwo = QStringLiteral(VELMORA_ELF_DIR "/elf_two.elf");
const QString kTwoSource = QStringLiteral(VELMORA_SOURCE_DIR "/tests/programs/elf/elf_two.s");

class SourceView : public ::testing::Test {
protected:
    void SetUp() override {
        doc.askMode = [this](const CVelmoraDoc::ModeQuestion&, int& index, QString& text,
                             std::array<uint8_t, 3>&) {
            offered = text;
            index = 2;  // "Rug Warrior Expanded": RAM from 0x8000
            return true;
        };
        doc.showMessage = [](const QString&) {};
        view.InitialUpdate();
    }
    CCodeViewDialog& Code() { return *view.CodeView(); }
    QString Selected() { return Code().RowText(Code().SelectedRow()).simplified(); }

    CVelmoraDoc doc;
    CHc11View view{doc};
    QString offered;
};

TEST_F(SourceView, StepsThroughTheSourceOfAnElfProgram) {
    ASSERT_TRUE(doc.OpenDocument(kTwo));
    EXPECT_EQ(offered, QStringLiteral("8003"));  // the entry point
    EXPECT_EQ(apptest::ReadPc(doc), 0x8003);
    EXPECT_EQ(doc.symbols.Find("done"), 0x800E);
    EXPECT_FALSE(doc.lines.Empty());

    // Under a header with its name, every line of the file is a row, in
    // order, and PC's line is selected and marked.
    QFile source(kTwoSource);
    ASSERT_TRUE(source.open(QIODevice::ReadOnly));
    const QList<QByteArray> lines = source.readAll().split('\n');
    EXPECT_EQ(Code().RowCount(), lines.size());  // the header; the file ends with a line feed
    EXPECT_TRUE(Code().IsHeader(0));
    EXPECT_TRUE(Code().RowText(0).endsWith(QStringLiteral(" elf_two.s")));
    EXPECT_EQ(Code().RowText(1), QString::fromUtf8(lines[0]));
    EXPECT_EQ(Selected(), QStringLiteral("main: lds #0x01f0"));
    EXPECT_EQ(Code().PcRow(), Code().SelectedRow());

    const char* const expected[] = {
        "ldx #table", "ldaa 2,x",       "jsr helper", "helper: ldab 0,x ; the table's first byte",
        "rts",        "done: bra done",
    };
    for (const char* text : expected) {
        view.Button(CHc11View::IDC_STEP)->click();
        EXPECT_EQ(Selected(), QString::fromLatin1(text));
    }
    // VELMORA_GRAB_DIR=dir keeps a picture of the window for a look.
    if (qEnvironmentVariableIsSet("VELMORA_GRAB_DIR")) {
        Code().Show(true);
        Code().grab().save(qEnvironmentVariable("VELMORA_GRAB_DIR") +
                           QStringLiteral("/code-view-source.png"));
    }
}

TEST_F(SourceView, AnSRecordProgramAfterwardsTakesTheSourceAway) {
    ASSERT_TRUE(doc.OpenDocument(kTwo));
    ASSERT_GT(Code().RowCount(), 0);
    ASSERT_TRUE(doc.OpenDocument(QStringLiteral(VELMORA_PROGRAM_DIR "/cli_regs.s19")));
    EXPECT_EQ(Code().RowCount(), 0);
    EXPECT_TRUE(Code().SourceLines().Empty());
    EXPECT_TRUE(doc.symbols.Empty());

    // A listing the user loaded for the S-record program stays when that
    // program is opened again: only rows made from source go with the source.
    // (A listing of another program goes at a load.)
    Code().runFormatDialog = [](CListingFormatDialog& dialog) { dialog.OkButton()->click(); };
    Code().LoadListing(QStringLiteral(VELMORA_PROGRAM_DIR "/cli_regs.lst"));
    const int rows = Code().RowCount();
    ASSERT_GT(rows, 0);
    ASSERT_TRUE(doc.OpenDocument(QStringLiteral(VELMORA_PROGRAM_DIR "/cli_regs.s19")));
    EXPECT_EQ(Code().RowCount(), rows);
    EXPECT_EQ(Code().ListingPaths(),
              QStringList{QStringLiteral(VELMORA_PROGRAM_DIR "/cli_regs.lst")});
}

TEST_F(SourceView, SourceChoiceOfTheFormatDialogUsesTheProgramsLines) {
    ASSERT_TRUE(doc.OpenDocument(kTwo));
    CListingFormatDialog d;
    ASSERT_EQ(d.DialectList()->count(), 5);
    EXPECT_EQ(d.DialectList()->itemText(CListingFormatDialog::kSourceIndex),
              QStringLiteral("Source"));

    Code().Clear();
    Code().runFormatDialog = [](CListingFormatDialog& dialog) {
        dialog.DialectList()->setCurrentIndex(CListingFormatDialog::kSourceIndex);
        dialog.OkButton()->click();
    };
    // A copy elsewhere with the same name is matched by its name.
    QTemporaryDir dir;
    const QString copy = dir.filePath(QStringLiteral("elf_two.s"));
    ASSERT_TRUE(QFile::copy(kTwoSource, copy));
    Code().LoadListing(copy);
    ASSERT_TRUE(Code().ShowAddress(0x800E));
    EXPECT_EQ(Selected(), QStringLiteral("done: bra done"));

    // A file the program was not assembled from shows without addresses.
    Code().Clear();
    const QString other = dir.filePath(QStringLiteral("other.s"));
    ASSERT_TRUE(QFile::copy(kTwoSource, other));
    Code().LoadListing(other);
    EXPECT_GT(Code().RowCount(), 10);
    EXPECT_FALSE(Code().ShowAddress(0x800E));
}

TEST_F(SourceView, DamagedElfIsRefusedWithALineFreeProblem) {
    QTemporaryDir dir;
    QFile good(kTwo);
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QByteArray bytes = good.readAll();
    bytes[18] = 0;
    bytes[19] = 3;  // another machine
    const QString path = dir.filePath(QStringLiteral("x86.elf"));
    QFile bad(path);
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(bytes);
    bad.close();
    EXPECT_FALSE(doc.OpenDocument(path));
    EXPECT_EQ(doc.LastOpenProblem(),
              QStringLiteral("x86.elf: wrong machine: 3, not 68HC11 (nothing loaded)"));
    EXPECT_TRUE(doc.symbols.Empty());
}

}  // namespace
