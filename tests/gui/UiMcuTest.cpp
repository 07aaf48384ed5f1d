// SPDX-License-Identifier: GPL-3.0-or-later
// The CPU register window: rows, renderings, and stores from "Modify".
#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>

#include <QFontMetrics>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>

#include "tests/gui/UiHelpers.h"
#include "ui/McuDialog.h"
#include "ui/ValueEntryDialog.h"

namespace {

class Mcu : public ::testing::Test {
protected:
    uitest::Machine m;
    CMcuDialog mcu{m.gate};

    QString Value(int row) const { return mcu.Table()->topLevelItem(row)->text(1); }
    // "Modify" on a row: checks what the dialog was prepared with, then
    // enters `text` in base `base`.
    void Modify(int row, const char* expectText, int expectBase, const char* text, int base) {
        mcu.Table()->setCurrentItem(mcu.Table()->topLevelItem(row));
        uitest::OnNextModal([=](QWidget* w) {
            auto* d = qobject_cast<CValueEntryDialog*>(w);
            ASSERT_NE(d, nullptr);
            EXPECT_EQ(d->Edit()->text(), QLatin1String(expectText));
            EXPECT_TRUE(d->BaseButton(expectBase)->isChecked());
            if (base != expectBase) d->BaseButton(base)->click();
            d->Edit()->setText(QLatin1String(text));
            d->OkButton()->click();
        });
        mcu.ModifyButton()->click();
    }
};

TEST_F(Mcu, RowsAndRenderings) {
    EXPECT_EQ(mcu.windowTitle(), QStringLiteral("MCU"));
    ASSERT_EQ(mcu.Table()->topLevelItemCount(), 9);
    const char* names[9] = {"ACCA", "ACCB", "ACCD", "IX", "IY", "SP", "PC", "CCR", ""};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(mcu.Table()->topLevelItem(i)->text(0), QLatin1String(names[i]));
    const QFontMetrics metrics(mcu.Table()->header()->font());
    for (int c = 0; c < 2; ++c) {
        const QString heading = mcu.Table()->headerItem()->text(c);
        EXPECT_EQ(mcu.Table()->columnWidth(c), metrics.horizontalAdvance(heading) + 15);
    }
    EXPECT_EQ(mcu.Table()->headerItem()->text(0), QStringLiteral("Name    "));
    EXPECT_EQ(mcu.Table()->headerItem()->text(1),
              QStringLiteral("Value") + QString(18, QLatin1Char(' ')));

    m.cpu.A = 0x12;
    m.cpu.B = 0x05;
    m.cpu.X = 0x0001;
    m.cpu.Y = 0xABCD;
    m.cpu.SP = 0x00FF;
    m.cpu.PC = 0x8000;
    m.cpu.CCR = 0xD0;
    mcu.Show(true);
    const char* values[9] = {"$12",
                             "$05",
                             "$1205",
                             "$0001",
                             "$ABCD",
                             "$00FF",
                             "$8000",
                             "1 1 0 1  0 0 0  0",
                             "S X H I N Z V C"};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(Value(i), QLatin1String(values[i])) << i;
    EXPECT_EQ(CMcuDialog::CcrText(0xFF), QStringLiteral("1 1 1 1  1 1 1  1"));
    EXPECT_EQ(CMcuDialog::CcrText(0x01), QStringLiteral("0 0 0 0  0 0 0  1"));
    EXPECT_EQ(CMcuDialog::CcrText(0x08), QStringLiteral("0 0 0 0  1 0 0  0"));

    m.cpu.B = 0x06;
    EXPECT_EQ(Value(1), QStringLiteral("$05")) << "only Refresh re-reads";
    mcu.UpdateButton()->click();
    EXPECT_EQ(Value(1), QStringLiteral("$06"));
}

TEST_F(Mcu, ModifyStoresIntoTheRegisterRecord) {
    m.cpu.A = 0x01;
    m.cpu.B = 0x02;
    Modify(2, "102", 0, "1234", 0);
    EXPECT_EQ(m.cpu.A, 0x12);
    EXPECT_EQ(m.cpu.B, 0x34);
    EXPECT_EQ(Value(2), QStringLiteral("$1234"));
    EXPECT_EQ(Value(0), QStringLiteral("$12"));

    Modify(0, "12", 0, "1FF", 0);
    EXPECT_EQ(m.cpu.A, 0xFF) << "a byte register keeps the low 8 bits";
    Modify(6, "0", 0, "8010", 0);
    EXPECT_EQ(m.cpu.PC, 0x8010);
    Modify(3, "0", 0, "4096", 1);
    EXPECT_EQ(m.cpu.X, 4096);

    QString message;
    mcu.Table()->setCurrentItem(mcu.Table()->topLevelItem(0));
    uitest::OnNextModal([&message](QWidget* w) {
        auto* d = qobject_cast<CValueEntryDialog*>(w);
        ASSERT_NE(d, nullptr);
        d->Edit()->setText(QStringLiteral("10000"));
        uitest::ExpectMessage(&message);
        d->OkButton()->click();
    });
    mcu.ModifyButton()->click();
    EXPECT_EQ(message, QStringLiteral("bad value!"));
    EXPECT_EQ(m.cpu.A, 0xFF);
}

TEST_F(Mcu, CcrInBinaryClearsAndSetsEveryBitIncludingX) {
    m.cpu.CCR = 0xD5;
    Modify(7, "11010101", 2, "00000000", 2);
    EXPECT_EQ(m.cpu.CCR, 0x00);
    EXPECT_EQ(Value(7), QStringLiteral("0 0 0 0  0 0 0  0"));
    Modify(7, "00000000", 2, "01000000", 2);
    EXPECT_EQ(m.cpu.CCR, 0x40) << "X can be set again here";
}

TEST_F(Mcu, ModifyWithTheLegendRowOrNothingSelectedDoesNothing) {
    mcu.ModifyButton()->click();  // no selection: no dialog comes up
    mcu.Table()->setCurrentItem(mcu.Table()->topLevelItem(8));
    mcu.ModifyButton()->click();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(mcu.Table()->topLevelItem(8)->text(1), QStringLiteral("S X H I N Z V C"));
}

// A double-click on a register's row opens its value entry, as Modify does.
TEST_F(Mcu, DoubleClickOnARowOpensItsValueEntry) {
    m.cpu.X = 0x1234;
    mcu.Show(true);
    uitest::Pump();
    QTreeWidget* table = mcu.Table();
    QTreeWidgetItem* ix = table->topLevelItem(3);
    QString prepared;
    uitest::OnNextModal([&](QWidget* w) {
        auto* d = qobject_cast<CValueEntryDialog*>(w);
        ASSERT_NE(d, nullptr);
        prepared = d->Edit()->text();
        EXPECT_EQ(d->windowTitle(), QStringLiteral("New value of IX"));
        d->Edit()->setText(QStringLiteral("BEEF"));
        d->OkButton()->click();
    });
    const QPoint at = table->visualItemRect(ix).center();
    QTest::mouseClick(table->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {}, at);
    uitest::Pump();
    EXPECT_EQ(prepared, QStringLiteral("1234"));
    EXPECT_EQ(m.cpu.X, 0xBEEF);
    // The legend row below CCR is no register.
    QTest::mouseDClick(table->viewport(), Qt::LeftButton, {},
                       table->visualItemRect(table->topLevelItem(8)).center());
    uitest::Pump(20);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    mcu.Show(false);
}

}  // namespace
