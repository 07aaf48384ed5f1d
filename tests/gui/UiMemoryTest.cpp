// SPDX-License-Identifier: GPL-3.0-or-later
// The memory window: the table of 4096 rows read on drawing, and editing a
// byte in place.
#include <gtest/gtest.h>

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "core/MemoryDevice.h"
#include "tests/gui/UiHelpers.h"
#include "ui/CellEdit.h"
#include "ui/MemoryDialog.h"
#include "ui/MemoryListCtrl.h"

namespace {

class Memory : public ::testing::Test {
protected:
    uitest::Machine m;
    CMemoryDialog window{m.gate};
    CMemoryListCtrl* table = window.Table();

    void SetUp() override {
        window.Show(true);
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        uitest::Pump(10);
    }
    QPoint CellCentre(int row, int column) {
        const QModelIndex index = table->model()->index(row, column);
        table->scrollTo(index);
        uitest::Pump();
        return table->visualRect(index).center();
    }
    // Double-clicks a cell; the open text box or null.
    CCellEdit* DoubleClick(int row, int column) {
        QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, CellCentre(row, column));
        uitest::Pump();
        return table->ActiveEdit();
    }
    // Edits a cell by typing `text` and a final key.
    void Edit(int row, int column, const QString& text, Qt::Key end = Qt::Key_Return) {
        CCellEdit* edit = DoubleClick(row, column);
        ASSERT_NE(edit, nullptr);
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, end);
        uitest::Pump();
        EXPECT_EQ(table->ActiveEdit(), nullptr);
    }
};

TEST_F(Memory, FirstAndLastRowsAndTheHeadings) {
    const QAbstractItemModel* model = table->model();
    ASSERT_EQ(model->rowCount(), 4096);
    ASSERT_EQ(model->columnCount(), 18);
    EXPECT_EQ(model->headerData(17, Qt::Horizontal).toString(), QStringLiteral("ASCII"));
    EXPECT_EQ(model->headerData(0, Qt::Horizontal).toString(), QStringLiteral("address"));
    EXPECT_EQ(model->headerData(1, Qt::Horizontal).toString(), QStringLiteral("00"));
    EXPECT_EQ(model->headerData(11, Qt::Horizontal).toString(), QStringLiteral("0A"));
    EXPECT_EQ(model->headerData(16, Qt::Horizontal).toString(), QStringLiteral("0F"));
    const QFontMetrics metrics(table->horizontalHeader()->font());
    EXPECT_EQ(table->columnWidth(0), metrics.horizontalAdvance(QStringLiteral("address")) + 15);

    for (int i = 0; i < 16; ++i) {
        m.cpu.memory.Write(uint16_t(i), uint8_t(0xA0 + i));
        m.cpu.memory.Write(uint16_t(0xFFF0 + i), uint8_t(0x0B + i));
    }
    EXPECT_EQ(model->index(0, 0).data().toString(), QStringLiteral("0000"));
    EXPECT_EQ(model->index(4095, 0).data().toString(), QStringLiteral("FFF0"));
    for (int c = 1; c <= 16; ++c) {
        EXPECT_EQ(model->index(0, c).data().toString(),
                  QStringLiteral("%1").arg(0xA0 + c - 1, 2, 16, QLatin1Char('0')).toUpper());
        EXPECT_EQ(model->index(4095, c).data().toString(),
                  QStringLiteral("%1").arg(0x0B + c - 1, 2, 16, QLatin1Char('0')).toUpper());
    }
}

TEST_F(Memory, DrawingReadsOnlyTheVisibleCells) {
    window.resize(500, 300);
    uitest::Pump(20);
    const long before = table->ReadCount();
    window.UpdateButton()->click();
    table->repaint();
    const long read = table->ReadCount() - before;
    const int visibleRows = table->viewport()->height() / table->rowHeight(0) + 2;
    EXPECT_GT(read, 0);
    EXPECT_LE(read, visibleRows * 16) << "one paint reads at most the visible bytes";

    // After scrolling to the end the last row is drawn from memory.
    m.cpu.memory.Write(0xFFFF, 0x3C);
    table->scrollToBottom();
    table->repaint();
    const QModelIndex last = table->model()->index(4095, 16);
    const QModelIndex lastRow = table->model()->index(4095, 1);
    EXPECT_TRUE(table->viewport()->rect().contains(table->visualRect(lastRow)));
    EXPECT_EQ(last.data().toString(), QStringLiteral("3C"));
}

TEST_F(Memory, TypingIntoTheTableReadsNothingThatIsNotDrawn) {
    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, 5));
    table->repaint();
    const long before = table->ReadCount();
    QTest::keyClicks(table, QStringLiteral("ff"));
    EXPECT_EQ(table->ReadCount(), before);
}

TEST_F(Memory, EditingACellWritesTheTypedByte) {
    // Row 0xC10, column "0A": address 0xC10A (board RAM).
    CCellEdit* edit = DoubleClick(0xC10, 11);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->row, 0xC10);
    EXPECT_EQ(edit->column, 11);
    EXPECT_EQ(edit->initialText, QStringLiteral("00"));
    EXPECT_EQ(edit->selectedText(), QStringLiteral("00")) << "the whole text is selected";
    EXPECT_TRUE(edit->hasFocus());
    QTest::keyClicks(edit, QStringLiteral("7e"));
    QTest::keyClick(edit, Qt::Key_Return);
    uitest::Pump();
    EXPECT_EQ(m.cpu.memory.Read(0xC10A), 0x7E);
    EXPECT_TRUE(window.isVisible()) << "Enter does not press the window's default button";
    EXPECT_EQ(table->model()->index(0xC10, 11).data().toString(), QStringLiteral("7E"));

    const struct {
        const char* text;
        Qt::Key end;
        uint8_t after;
    } cases[] = {
        {"1ff", Qt::Key_Return, 0xFF},  // the low 8 bits
        {"zz", Qt::Key_Return, 0xFF},   // not hexadecimal: nothing written
        {"-1", Qt::Key_Return, 0xFF},   // converts to -1: nothing written
        {"12", Qt::Key_Escape, 0xFF},   // cancelled
        {"0x2b", Qt::Key_Return, 0x2B},
        {"ffffffff", Qt::Key_Return, 0x2B},  // out of range: nothing written
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        Edit(0xC10, 11, QLatin1String(c.text), c.end);
        EXPECT_EQ(m.cpu.memory.Read(0xC10A), c.after);
    }
    EXPECT_TRUE(window.isVisible()) << "Escape in the box does not close the window";
    EXPECT_TRUE(window.IsShown());
}

TEST_F(Memory, TheAddressColumnIsNeverEdited) {
    EXPECT_EQ(DoubleClick(0x10, 0), nullptr);
    EXPECT_FALSE(table->StartEdit(0x10, 0));
    EXPECT_EQ(DoubleClick(0x10, CMemoryListCtrl::kAsciiColumn), nullptr);
    EXPECT_FALSE(table->StartEdit(0x10, CMemoryListCtrl::kAsciiColumn));
}

// The character column shows the row's bytes that print, dots for the rest,
// and drawing it reads no byte twice.
TEST_F(Memory, TheAsciiColumnShowsTheRowsCharacters) {
    const char text[] = "Hi,\x01 68HC11!\x7f\xff~ ";
    for (int i = 0; i < 16; ++i)
        m.cpu.memory.Write(uint16_t(0xC100 + i), uint8_t(text[i]));
    EXPECT_EQ(table->model()->index(0xC10, CMemoryListCtrl::kAsciiColumn).data().toString(),
              QStringLiteral("Hi,. 68HC11!..~ "));
    table->GoTo(0xC100);
    table->repaint();
    const long before = table->ReadCount();
    table->repaint();
    const int visibleRows = table->viewport()->height() / table->rowHeight(0) + 2;
    EXPECT_LE(table->ReadCount() - before, visibleRows * 16);
}

// Ctrl+G goes to the field; Enter there shows the address's row and selects
// its byte, and leaves the window open. Text that is no address is marked.
TEST_F(Memory, GoToAddressByFieldAndCtrlG) {
    table->setFocus();
    QTest::keyClick(table, Qt::Key_G, Qt::ControlModifier);
    QLineEdit* field = window.GoToEdit();
    EXPECT_TRUE(field->hasFocus());
    for (const char* typed : {"$C0A5", "0xc0a5", "C0A5"}) {
        SCOPED_TRACE(typed);
        table->scrollToTop();
        field->clear();
        QTest::keyClicks(field, QLatin1String(typed));
        QTest::keyClick(field, Qt::Key_Return);
        uitest::Pump();
        EXPECT_TRUE(window.isVisible()) << "Enter does not close the window";
        EXPECT_EQ(table->currentIndex().row(), 0xC0A);
        EXPECT_EQ(table->currentIndex().column(), 6);
        EXPECT_TRUE(table->viewport()->rect().contains(table->visualRect(table->currentIndex())));
    }
    field->setFocus();
    field->clear();
    QTest::keyClicks(field, QStringLiteral("xyz"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(table->currentIndex().row(), 0xC0A);
    EXPECT_NE(field->palette().color(QPalette::Text), window.palette().color(QPalette::Text));
}

// After a refresh the bytes that changed since they were last shown are
// highlighted; the others, and bytes never shown before, are not.
TEST_F(Memory, ChangedBytesAreHighlightedAfterARefresh) {
    table->GoTo(0xC000);
    table->repaint();
    const auto highlighted = [&](uint16_t a) {
        return table->model()->index(a / 16, a % 16 + 1).data(Qt::ForegroundRole).isValid();
    };
    m.cpu.memory.Write(0xC003, 0x5A);
    m.cpu.memory.Write(0xC004, 0x00);  // written, but the same value
    window.Refresh();
    table->repaint();
    EXPECT_TRUE(table->Changed(0xC003));
    EXPECT_FALSE(table->Changed(0xC004));
    EXPECT_FALSE(table->Changed(0xC005));
    EXPECT_TRUE(highlighted(0xC003));
    EXPECT_FALSE(highlighted(0xC005));
    // The next refresh with nothing changed clears the mark.
    window.Refresh();
    table->repaint();
    EXPECT_FALSE(table->Changed(0xC003));
}

TEST_F(Memory, ADroppedWriteShowsTheOldByte) {
    // Unmapped on this board: reads give the address's low byte.
    ASSERT_EQ(m.cpu.memory.FindDevice(0x8001), nullptr);
    Edit(0x800, 2, QStringLiteral("55"));
    EXPECT_EQ(table->model()->index(0x800, 2).data().toString(), QStringLiteral("01"));

    // The bootstrap ROM of the "Rug Warrior Bootstrap" board.
    m.board.SetBoardMode(2);
    m.cpu.Reset();
    ASSERT_TRUE(m.cpu.bootstrapRom->enabled);
    const uint16_t rom = m.cpu.bootstrapRom->start;
    const uint8_t old = m.cpu.memory.Read(rom);
    const uint8_t typed = uint8_t(old ^ 0xFF);
    Edit(rom / 16, rom % 16 + 1, QString::number(typed, 16));
    EXPECT_EQ(m.cpu.memory.Read(rom), old);
    EXPECT_EQ(table->model()->index(rom / 16, rom % 16 + 1).data().toString(),
              QStringLiteral("%1").arg(old, 2, 16, QLatin1Char('0')).toUpper());
}

TEST_F(Memory, TheBoxWidensUpToTheTableEdgeAndFocusLossCommits) {
    window.resize(420, 260);
    uitest::Pump(20);
    CCellEdit* edit = DoubleClick(0xC00, 14);
    ASSERT_NE(edit, nullptr);
    const int startWidth = edit->width();
    QTest::keyClicks(edit, QStringLiteral("00000"));
    EXPECT_GT(edit->width(), startWidth);
    QTest::keyClicks(edit, QString(60, QLatin1Char('0')));
    EXPECT_EQ(edit->geometry().right() + 1, table->viewport()->width())
        << "no wider than the table";
    // Moving the focus elsewhere ends the edit with the text: 0.
    m.cpu.memory.Write(0xC00D, 0x99);
    window.UpdateButton()->setFocus(Qt::MouseFocusReason);
    uitest::Pump();
    EXPECT_EQ(table->ActiveEdit(), nullptr);
    EXPECT_EQ(m.cpu.memory.Read(0xC00D), 0x00);
}

TEST_F(Memory, ScrollingCommitsTheEditFirst) {
    CCellEdit* edit = DoubleClick(0xC20, 1);
    ASSERT_NE(edit, nullptr);
    QTest::keyClicks(edit, QStringLiteral("42"));
    QScrollBar* bar = table->verticalScrollBar();
    bar->setValue(bar->value() + 40);
    uitest::Pump();
    EXPECT_EQ(table->ActiveEdit(), nullptr);
    EXPECT_EQ(m.cpu.memory.Read(0xC200), 0x42);
    EXPECT_TRUE(table->hasFocus());
}

TEST_F(Memory, LayoutAndClose) {
    window.resize(640, 480);
    uitest::Pump(20);
    EXPECT_EQ(table->geometry(), QRect(10, 10, 620, 430));
    QPushButton* update = window.UpdateButton();
    QPushButton* close = window.CloseButton();
    EXPECT_EQ(update->pos(), QPoint(10, 480 - update->height() - 10));
    EXPECT_EQ(close->pos(), QPoint(640 - close->width() - 10, 480 - close->height() - 10));
    close->click();
    EXPECT_FALSE(window.IsShown());
    EXPECT_FALSE(window.isVisible());
}

}  // namespace

// Showing SPSR with SPIF set arms nothing: the program's SPDR read that
// follows leaves SPIF, which the program has not seen.
TEST_F(Memory, ShowingTheRegisterBlockArmsNoClearingSequence) {
    m.cpu.memory.Write(0x1009, 0x38);  // DDRD
    m.cpu.memory.Write(0x1028, 0x50);  // SPCR: master, E/2
    m.cpu.memory.Write(0x102A, 0xC3);  // SPDR
    m.cpu.cycleCount += 16;
    m.cpu.events.SyncIfDue();
    const QModelIndex spsr = table->model()->index(0x102, 1 + 9);
    table->scrollTo(spsr);
    uitest::Pump(5);
    table->viewport()->grab();
    EXPECT_EQ(table->model()->data(spsr).toString(), QStringLiteral("80"));
    (void)m.cpu.memory.Read(0x102A);
    EXPECT_EQ(m.cpu.memory.View(0x1029), 0x80) << "SPIF is still the program's to see";
}
