// SPDX-License-Identifier: GPL-3.0-or-later
// The memory watch with its entry dialogs, the value entry's conversions and
// the register watch.
#include <gtest/gtest.h>

#include <QApplication>

#include <QScreen>

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "tests/gui/UiHelpers.h"
#include "ui/MemoryWatchDialog.h"
#include "ui/RegisterWatchDialog.h"
#include "ui/ValueEntryDialog.h"
#include "ui/WatchEntryDialog.h"

namespace {

using uitest::OnNextModal;

class Watch : public ::testing::Test {
protected:
    uitest::Machine m;
    CMemoryWatchDialog watch{m.gate};

    QString Cell(int row, int column) const {
        const QTreeWidgetItem* item = watch.Table()->topLevelItem(row);
        return item ? item->text(column) : QStringLiteral("<no row>");
    }
    // "Add" with the entry dialog answered by typing into it.
    void AddThroughDialog(const QString& name, const QString& address) {
        OnNextModal([name, address](QWidget* w) {
            auto* d = qobject_cast<CWatchEntryDialog*>(w);
            ASSERT_NE(d, nullptr);
            QTest::keyClicks(d->NameEdit(), name);
            QTest::keyClicks(d->AddressEdit(), address);
            d->OkButton()->click();
        });
        watch.AddButton()->click();
    }
    // "Modify" on a row; `answer` drives the value dialog.
    void ModifyRow(int row, std::function<void(CValueEntryDialog*)> answer) {
        watch.Table()->setCurrentItem(watch.Table()->topLevelItem(row));
        OnNextModal([answer](QWidget* w) {
            auto* d = qobject_cast<CValueEntryDialog*>(w);
            ASSERT_NE(d, nullptr);
            answer(d);
        });
        watch.ModifyButton()->click();
    }
};

TEST_F(Watch, AddShowsTheAddressAndTheByteAtOnce) {
    m.cpu.memory.Write(0x0040, 0x5A);
    AddThroughDialog(QStringLiteral("flag"), QStringLiteral("40"));
    AddThroughDialog(QStringLiteral("PORTA"), QStringLiteral("1000"));
    AddThroughDialog(QStringLiteral("top"), QStringLiteral("ffff"));
    ASSERT_EQ(watch.WatchCount(), 3);
    EXPECT_EQ(Cell(0, 0), QStringLiteral("flag"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("$40"));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("$5A"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("$1000"));
    EXPECT_EQ(
        Cell(1, 2),
        QStringLiteral("$%1").arg(m.cpu.memory.Read(0x1000), 2, 16, QLatin1Char('0')).toUpper());
    EXPECT_EQ(Cell(2, 1), QStringLiteral("$FFFF"));
}

TEST_F(Watch, AnAddressThatIsNotHexadecimalIsRefused) {
    for (const char* text : {"", "zz", "-1"}) {
        SCOPED_TRACE(text);
        QString message;
        OnNextModal([text, &message](QWidget* w) {
            auto* d = qobject_cast<CWatchEntryDialog*>(w);
            ASSERT_NE(d, nullptr);
            QTest::keyClicks(d->NameEdit(), QStringLiteral("x"));
            QTest::keyClicks(d->AddressEdit(), QLatin1String(text));
            uitest::ExpectMessage(&message);
            d->OkButton()->click();
        });
        watch.AddButton()->click();
        EXPECT_EQ(message, QStringLiteral("invalid address!"));
        EXPECT_EQ(watch.WatchCount(), 0);
    }
    // Cancel adds nothing; more than four characters cannot be typed.
    OnNextModal([](QWidget* w) {
        auto* d = qobject_cast<CWatchEntryDialog*>(w);
        ASSERT_NE(d, nullptr);
        QTest::keyClicks(d->AddressEdit(), QStringLiteral("12345"));
        EXPECT_EQ(d->AddressEdit()->text(), QStringLiteral("1234"));
        d->CancelButton()->click();
    });
    watch.AddButton()->click();
    EXPECT_EQ(watch.WatchCount(), 0);
}

TEST_F(Watch, BaseCyclesThroughTheThreeRenderings) {
    m.cpu.memory.Write(0x0040, 0x05);
    watch.AddWatch(QStringLiteral("five"), 0x0040);
    watch.Refresh();
    const struct {
        const char* value;
        const char* heading;
    } expected[] = {{"$05", "hex value    "},
                    {"5", "decimal value"},
                    {"%00000101", "binary value "},
                    {"$05", "hex value    "}};
    const QFontMetrics metrics(watch.Table()->header()->font());
    for (int press = 0; press < 4; ++press) {
        SCOPED_TRACE(press);
        EXPECT_EQ(Cell(0, 2), QLatin1String(expected[press].value));
        const QString heading = watch.Table()->headerItem()->text(2);
        EXPECT_EQ(heading, QLatin1String(expected[press].heading));
        EXPECT_EQ(watch.Table()->columnWidth(2), metrics.horizontalAdvance(heading) + 15);
        watch.BaseButton()->click();
    }
    EXPECT_EQ(watch.Table()->headerItem()->text(0), QStringLiteral("name   "));
    EXPECT_EQ(CMemoryWatchDialog::Render(0x0A, 2), QStringLiteral("%00001010"));
    EXPECT_EQ(CMemoryWatchDialog::Render(0xFF, 1), QStringLiteral("255"));
}

TEST_F(Watch, ModifyInEveryBase) {
    watch.AddWatch(QStringLiteral("w"), 0x0040);
    const struct {
        const char* prepared;
        const char* typed;
        uint8_t written;
    } bases[3] = {{"A", "20", 0x20}, {"10", "21", 21}, {"00001010", "00100010", 0x22}};
    for (int base = 0; base < 3; ++base) {
        SCOPED_TRACE(base);
        m.cpu.memory.Write(0x0040, 0x0A);
        ModifyRow(0, [base, &bases](CValueEntryDialog* d) {
            EXPECT_EQ(d->Edit()->text(), QLatin1String(bases[base].prepared));
            EXPECT_TRUE(d->BaseButton(base)->isChecked());
            d->Edit()->setText(QLatin1String(bases[base].typed));
            d->OkButton()->click();
        });
        EXPECT_EQ(m.cpu.memory.Read(0x0040), bases[base].written);
        EXPECT_EQ(Cell(0, 2), CMemoryWatchDialog::Render(bases[base].written, base));
        watch.BaseButton()->click();
    }
}

TEST_F(Watch, ModifyAfterSwitchingToHexWritesTheLowByteOrRefuses) {
    m.cpu.memory.Write(0x0040, 0x81);
    watch.AddWatch(QStringLiteral("w"), 0x0040);
    watch.Base();
    watch.Base();  // base 2
    ModifyRow(0, [](CValueEntryDialog* d) {
        EXPECT_EQ(d->Edit()->text(), QStringLiteral("10000001"));
        EXPECT_TRUE(d->BaseButton(2)->isChecked());
        d->BaseButton(0)->click();
        EXPECT_EQ(d->Edit()->text(), QStringLiteral("81"));
        d->Edit()->setText(QStringLiteral("1FF"));
        d->OkButton()->click();
    });
    EXPECT_EQ(m.cpu.memory.Read(0x0040), 0xFF);
    EXPECT_EQ(Cell(0, 2), QStringLiteral("%11111111"));

    QString message;
    ModifyRow(0, [&message](CValueEntryDialog* d) {
        d->BaseButton(0)->click();
        d->Edit()->setText(QStringLiteral("10000"));
        uitest::ExpectMessage(&message);
        d->OkButton()->click();
    });
    EXPECT_EQ(message, QStringLiteral("invalid value!"));
    EXPECT_EQ(m.cpu.memory.Read(0x0040), 0xFF);

    ModifyRow(0, [](CValueEntryDialog* d) {
        d->Edit()->setText(QStringLiteral("0"));
        d->CancelButton()->click();
    });
    EXPECT_EQ(m.cpu.memory.Read(0x0040), 0xFF);
}

TEST_F(Watch, DeletingTheMiddleWatchKeepsTheOthersPaired) {
    const uint16_t addresses[3] = {0x0040, 0x0041, 0x0042};
    const char* names[3] = {"first", "middle", "last"};
    for (int i = 0; i < 3; ++i) {
        m.cpu.memory.Write(addresses[i], uint8_t(0x10 + i));
        watch.AddWatch(QLatin1String(names[i]), addresses[i]);
    }
    watch.Delete();  // nothing selected: nothing happens
    EXPECT_EQ(watch.WatchCount(), 3);
    watch.Table()->setCurrentItem(watch.Table()->topLevelItem(1));
    watch.DeleteButton()->click();
    ASSERT_EQ(watch.WatchCount(), 2);
    ASSERT_EQ(watch.Table()->topLevelItemCount(), 2);
    m.cpu.memory.Write(0x0042, 0x99);
    watch.UpdateButton()->click();
    EXPECT_EQ(Cell(0, 0), QStringLiteral("first"));
    EXPECT_EQ(Cell(0, 1), QStringLiteral("$40"));
    EXPECT_EQ(Cell(0, 2), QStringLiteral("$10"));
    EXPECT_EQ(Cell(1, 0), QStringLiteral("last"));
    EXPECT_EQ(Cell(1, 1), QStringLiteral("$42"));
    EXPECT_EQ(Cell(1, 2), QStringLiteral("$99"));
    // Modify goes to the watch of the selected row.
    watch.Table()->setCurrentItem(watch.Table()->topLevelItem(1));
    ModifyRow(1, [](CValueEntryDialog* d) {
        d->Edit()->setText(QStringLiteral("7"));
        d->OkButton()->click();
    });
    EXPECT_EQ(m.cpu.memory.Read(0x0042), 0x07);
    EXPECT_EQ(m.cpu.memory.Read(0x0040), 0x10);
}

TEST_F(Watch, ShowingRereadsAndCloseOnlyHides) {
    watch.AddWatch(QStringLiteral("w"), 0x0040);
    m.cpu.memory.Write(0x0040, 0x33);
    EXPECT_EQ(Cell(0, 2), QString()) << "a new watch has no value until a refresh";
    watch.Show(true);
    EXPECT_TRUE(watch.IsShown());
    EXPECT_EQ(Cell(0, 2), QStringLiteral("$33"));
    watch.CloseButton()->click();
    EXPECT_FALSE(watch.IsShown());
    EXPECT_FALSE(watch.isVisible());
    m.cpu.memory.Write(0x0040, 0x44);
    EXPECT_EQ(Cell(0, 2), QStringLiteral("$33"));
    watch.Show(true);
    EXPECT_EQ(Cell(0, 2), QStringLiteral("$44"));
}

struct Conversion {
    const char* text;
    int from;
    int to;
    const char* result;
};

TEST(ValueEntry, RadioButtonsConvertTheText) {
    const Conversion cases[] = {
        {"1010", 2, 0, "A"},
        {"1010", 2, 1, "10"},
        {"300", 1, 2, "00101100"},
        {"1ff", 0, 1, "511"},
        {"1ff", 0, 2, "11111111"},
        {"255", 1, 0, "FF"},
        {"-5", 1, 0, "FFFFFFFB"},
        {"10201", 2, 0, "FFFFFFFF"},  // a wrong binary digit reads as -1
        {"10201", 2, 1, "-1"},
        {"", 2, 1, "0"},
        // Texts that do not convert in the base in force stay as they are.
        {"zz", 0, 1, "zz"},
        {"", 1, 0, ""},
        {"ffffffff", 0, 1, "ffffffff"},
        {"99999999999", 1, 2, "99999999999"},
        {"111111111111111111111111111111111", 2, 0, "111111111111111111111111111111111"},
    };
    for (const Conversion& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " " + std::to_string(c.from) + "->" +
                     std::to_string(c.to));
        CValueEntryDialog d;
        d.base = c.from;
        d.BaseButton(c.from)->setChecked(true);
        d.Edit()->setText(QLatin1String(c.text));
        d.BaseButton(c.to)->click();
        EXPECT_EQ(d.Edit()->text(), QLatin1String(c.result));
        EXPECT_EQ(d.base, c.to);
    }
}

TEST(ValueEntry, OkReadsTheTextInItsBaseAndChecksTheRange) {
    const struct {
        const char* text;
        int base;
        int32_t value;
        bool valid;
    } cases[] = {
        {"1FF", 0, 0x1FF, true},    {"FFFF", 0, 0xFFFF, true}, {"10000", 0, 0x10000, false},
        {"zz", 0, -1, false},       {"65535", 1, 65535, true}, {"-3", 1, -3, false},
        {"1010", 2, 10, true},      {"", 2, 0, true},          {"12", 2, -1, false},
        {"ffffffff", 0, -1, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CValueEntryDialog d;
        d.BaseButton(c.base)->setChecked(true);
        d.Edit()->setText(QLatin1String(c.text));
        d.OkButton()->click();
        EXPECT_EQ(d.value, c.value);
        EXPECT_EQ(d.valid, c.valid);
        EXPECT_EQ(d.base, c.base);
    }
}

class RegisterWatch : public ::testing::Test {
protected:
    uitest::Machine m;
    CRegisterWatchDialog watch{m.gate};
    int RowOf(const char* name) const {
        for (int i = 0; i < watch.Table()->topLevelItemCount(); ++i)
            if (watch.Table()->topLevelItem(i)->text(0) == QLatin1String(name)) return i;
        return -1;
    }
    QString Value(const char* name) const {
        const int row = RowOf(name);
        return row < 0 ? QStringLiteral("<none>") : watch.Table()->topLevelItem(row)->text(2);
    }
};

TEST_F(RegisterWatch, SixtyRowsWithTheirResetValues) {
    EXPECT_EQ(watch.windowTitle(), QStringLiteral("Register Watch"));
    ASSERT_EQ(watch.WatchCount(), 60);
    EXPECT_EQ(watch.Table()->topLevelItem(0)->text(0), QStringLiteral("PORTA"));
    EXPECT_EQ(watch.Table()->topLevelItem(59)->text(0), QStringLiteral("CONFIG"));
    EXPECT_EQ(watch.Table()->topLevelItem(59)->text(1), QStringLiteral("$103F"));
    for (uint16_t skipped : {0x1001, 0x1006, 0x1037, 0x1038})
        for (int i = 0; i < 60; ++i)
            EXPECT_NE(watch.WatchAddress(i), skipped);
    EXPECT_EQ(Value("PIOC"), QString()) << "no values before the first Show";

    watch.Show(true);
    EXPECT_EQ(Value("PIOC"), QStringLiteral("$03"));
    EXPECT_EQ(Value("INIT"), QStringLiteral("$01"));
    EXPECT_EQ(Value("CONFIG"), QStringLiteral("$0C"));
    EXPECT_TRUE(watch.AddButton()->isHidden());
    EXPECT_TRUE(watch.DeleteButton()->isHidden());
    EXPECT_FALSE(watch.ModifyButton()->isHidden());

    watch.Base();
    EXPECT_EQ(Value("CONFIG"), QStringLiteral("12"));
    watch.Base();
    EXPECT_EQ(Value("CONFIG"), QStringLiteral("%00001100"));
    EXPECT_EQ(Value("PIOC"), QStringLiteral("%00000011"));
}

TEST_F(RegisterWatch, ModifyGoesThroughTheRegistersWrite) {
    m.cpu.io.tflg1.value = 0xC5;
    watch.Show(true);
    EXPECT_EQ(Value("TFLG1"), QStringLiteral("$C5"));
    watch.Table()->setCurrentItem(watch.Table()->topLevelItem(RowOf("TFLG1")));
    uitest::OnNextModal([](QWidget* w) {
        auto* d = qobject_cast<CValueEntryDialog*>(w);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->Edit()->text(), QStringLiteral("C5"));
        d->Edit()->setText(QStringLiteral("FF"));
        d->OkButton()->click();
    });
    watch.ModifyButton()->click();
    EXPECT_EQ(m.cpu.io.tflg1.value, 0x00) << "writing ones clears the flags";
    EXPECT_EQ(Value("TFLG1"), QStringLiteral("$00"));
}

TEST_F(RegisterWatch, RowsKeepTheirAbsoluteAddressesAfterTheBlockMoves) {
    m.cpu.memory.Write(0x103D, 0x02);  // INIT: register block to 0x2000
    ASSERT_EQ(m.cpu.memory.Read(0x203D), 0x02);
    watch.Show(true);
    for (int i = 0; i < 60; ++i) {
        const uint16_t a = watch.WatchAddress(i);
        EXPECT_EQ(watch.Table()->topLevelItem(i)->text(2),
                  CMemoryWatchDialog::Render(m.cpu.memory.Read(a), 0))
            << std::hex << a;
    }
    EXPECT_EQ(Value("INIT"), CMemoryWatchDialog::Render(m.cpu.memory.Read(0x103D), 0));
    EXPECT_NE(Value("INIT"), QStringLiteral("$02"));
}

// The register watch opens tall enough for its rows (as far as the screen
// allows), grows with its window, and a double-click on a row modifies it.
TEST_F(RegisterWatch, OpensTallEnoughAndADoubleClickModifies) {
    watch.Show(true);
    uitest::Pump(20);
    QTreeWidget* table = watch.Table();
    const int rowHeight = table->visualItemRect(table->topLevelItem(0)).height();
    const QScreen* screen = watch.screen();
    const int limit = screen ? screen->availableGeometry().height() * 4 / 5 : 1 << 20;
    EXPECT_GE(table->viewport()->height(), qMin(60 * rowHeight, limit - 200));
    // The list takes what the window gains; the buttons stay at the bottom.
    const QSize before = watch.size();
    const QRect list = table->geometry();
    const QRect close = watch.CloseButton()->geometry();
    watch.resize(before.width() + 100, before.height() + 50);
    uitest::Pump(20);
    EXPECT_EQ(table->geometry().size(), list.size() + QSize(100, 50));
    EXPECT_EQ(watch.CloseButton()->geometry(), close.translated(0, 50));

    const int row = RowOf("PORTB");
    ASSERT_GE(row, 0);
    QTreeWidgetItem* item = table->topLevelItem(row);
    QString prepared;
    uitest::OnNextModal([&](QWidget* w) {
        auto* d = qobject_cast<CValueEntryDialog*>(w);
        ASSERT_NE(d, nullptr);
        prepared = d->Edit()->text();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("New value of PORTB ($1004)"));
        d->Edit()->setText(QStringLiteral("5A"));
        d->OkButton()->click();
    });
    table->scrollToItem(item);
    const QPoint at = table->visualItemRect(item).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    uitest::Pump();
    EXPECT_FALSE(prepared.isEmpty()) << "the value entry came up";
    EXPECT_EQ(Value("PORTB"), QStringLiteral("$5A"));
    watch.Show(false);
}

}  // namespace
