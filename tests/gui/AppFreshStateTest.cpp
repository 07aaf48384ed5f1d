// SPDX-License-Identifier: GPL-3.0-or-later
// After a load, a reset or a step every window shows the machine as it now
// is: the register window's PC, the breakpoint field, and a code view that
// drops the listing of another program and offers the new one's.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "AppFixture.h"
#include "app/Hc11View.h"
#include "app/VelmoraDoc.h"
#include "ui/CodeViewDialog.h"
#include "ui/ListingFormatDialog.h"
#include "ui/McuDialog.h"

using namespace apptest;

namespace {

class FreshState : public ::testing::Test {
protected:
    void SetUp() override {
        answer.Install(doc);
        view.InitialUpdate();
        CCodeViewDialog* code = view.CodeView();
        code->runFormatDialog = [this](CListingFormatDialog& d) {
            ++formatAsked;
            presetDialect = d.dialectIndex;
            presetOffset = d.offsetText;
            d.SelectDialect(3);  // GNU as, linked at 0x8000
            d.OffsetEdit()->setText(QStringLiteral("8000"));
            d.OkButton()->click();
        };
        code->offerListing = [this](const QString& path) {
            offered.append(path);
            return acceptOffer;
        };
    }
    QString McuPc() const { return view.Mcu()->Table()->topLevelItem(6)->text(1); }
    QString Listing(const char* name) const {
        return QStringLiteral(VELMORA_PROGRAM_DIR "/%1.lst").arg(QString::fromLatin1(name));
    }

    CVelmoraDoc doc;
    CHc11View view{doc};
    ModeAnswer answer;
    QStringList offered;
    bool acceptOffer = true;
    int formatAsked = 0;
    int presetDialect = -1;  // what the format dialog came up with
    QString presetOffset;
};

TEST_F(FreshState, LoadAndResetShowTheNewMachineAndTheBreakpointInForce) {
    view.Button(CHc11View::IDC_CPU)->click();
    ASSERT_TRUE(doc.OpenDocument(Program("app_count")));
    EXPECT_EQ(McuPc(), QStringLiteral("$8000"));
    QLineEdit* field = view.BreakpointEdit();
    QTest::keyClicks(field, QStringLiteral("zz"));
    EXPECT_EQ(doc.breakpoint.load(), -1);
    EXPECT_EQ(field->toolTip(),
              QStringLiteral("No breakpoint: \"zz\" is not a hexadecimal address"));
    EXPECT_NE(field->palette().color(QPalette::Text), view.palette().color(QPalette::Text));
    field->clear();
    QTest::keyClicks(field, QStringLiteral("8010"));
    ASSERT_EQ(doc.breakpoint.load(), 0x8010);
    EXPECT_EQ(field->toolTip(), QStringLiteral("Runs stop before the instruction at 8010"));
    EXPECT_EQ(field->palette().color(QPalette::Text), view.palette().color(QPalette::Text));
    view.Button(CHc11View::IDC_STEP)->click();
    EXPECT_NE(McuPc(), QStringLiteral("$8000"));

    answer.startText = QStringLiteral("8004");
    ASSERT_TRUE(doc.OpenDocument(Program("app_irq")));
    EXPECT_EQ(McuPc(), QStringLiteral("$8004"));
    EXPECT_EQ(doc.breakpoint.load(), -1);
    EXPECT_EQ(view.BreakpointEdit()->text(), QString()) << "the load cleared the breakpoint";

    // A reset moves the code view's row to the reset PC too.
    view.Button(CHc11View::IDC_VIEW_CODE)->click();
    answer.startText = QStringLiteral("8000");
    ASSERT_TRUE(doc.OpenDocument(Program("app_count")));
    view.Button(CHc11View::IDC_STEP)->click();
    EXPECT_EQ(view.CodeView()->SelectedRow(), view.CodeView()->IndexedRow(0x8003).value_or(-2));
    view.Button(CHc11View::IDC_RESET)->click();
    EXPECT_EQ(McuPc(), QStringLiteral("$8000"));
    EXPECT_EQ(view.CodeView()->SelectedRow(), view.CodeView()->IndexedRow(0x8000).value_or(-2));
    view.CodeView()->Show(false);
    view.Mcu()->Show(false);
}

TEST_F(FreshState, CodeViewKeepsOnlyTheListingOfTheLoadedProgram) {
    CCodeViewDialog& code = *view.CodeView();
    // Not in use: nothing is offered.
    ASSERT_TRUE(doc.OpenDocument(Program("app_count")));
    EXPECT_TRUE(offered.isEmpty());

    // Opened: the listing beside the program is offered and read.
    code.Show(true);
    ASSERT_TRUE(WaitFor([this] { return !offered.isEmpty(); }, 2000));
    EXPECT_EQ(offered, QStringList{Listing("app_count")});
    EXPECT_EQ(code.ListingPaths(), QStringList{Listing("app_count")});
    EXPECT_EQ(formatAsked, 1);
    // GNU as, its text section at 0 moved to where the program was loaded.
    EXPECT_EQ(presetDialect, 3);
    EXPECT_EQ(presetOffset, QStringLiteral("8000"));
    ASSERT_TRUE(code.IndexedRow(kCountStart));
    EXPECT_EQ(code.SelectedRow(), *code.IndexedRow(kCountStart));
    const int rows = code.RowCount();

    // The same program again (reassembled, say): its listing is read again
    // without a question.
    offered.clear();
    ASSERT_TRUE(doc.OpenDocument(Program("app_count")));
    EXPECT_TRUE(offered.isEmpty());
    EXPECT_EQ(formatAsked, 1);
    EXPECT_EQ(code.RowCount(), rows);

    // Another program: the old listing goes; declining the offer leaves the
    // view empty rather than showing rows of the wrong program, and it is not
    // asked again when the view is next opened.
    acceptOffer = false;
    ASSERT_TRUE(doc.OpenDocument(Program("app_irq")));
    EXPECT_EQ(offered, QStringList{Listing("app_irq")});
    EXPECT_EQ(code.RowCount(), 0);
    EXPECT_TRUE(code.ListingPaths().isEmpty());
    code.Show(false);
    code.Show(true);
    QTest::qWait(20);
    EXPECT_EQ(offered.size(), 1);
    code.Show(false);
}

}  // namespace
