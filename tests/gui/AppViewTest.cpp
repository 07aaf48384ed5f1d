// SPDX-License-Identifier: GPL-3.0-or-later
// The control panel: its form, images, breakpoint rules, the windows it
// creates and the IRQ button's edge on the processor.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>

#include "ui/DialogUnits.h"
#include "app/Hc11View.h"
#include "app/VelmoraDoc.h"
#include "AppFixture.h"
#include "ui/pins/CharDisplayDialog.h"
#include "ui/pins/PinScopeDialog.h"
#include "ui/pins/PortDialog.h"
#include "ui/CodeViewDialog.h"
#include "ui/McuDialog.h"
#include "ui/MemoryDialog.h"
#include "ui/MemoryListCtrl.h"
#include "ui/MemoryWatchDialog.h"
#include "ui/RegisterWatchDialog.h"

using namespace apptest;

namespace {

class Panel : public ::testing::Test {
protected:
    void SetUp() override {
        view.InitialUpdate();
        view.CodeView()->offerListing = [](const QString&) { return false; };
    }
    QImage Icon(int id) const {
        const QPushButton* button = view.Button(id);
        return button->icon().pixmap(button->iconSize()).toImage();
    }

    CVelmoraDoc doc;
    CHc11View view{doc};
};

TEST_F(Panel, FormHasEveryControlAtItsPlace) {
    const struct {
        int id;
        const char* caption;
        int x, y, w, h;
        bool toggle;
    } controls[] = {
        {1004, "M68HC11 CPU", 7, 7, 57, 52, false},   {1001, "Browse Mem.", 7, 61, 57, 15, false},
        {1011, "Memory Watch", 7, 79, 57, 15, false}, {1123, "View Code", 7, 97, 57, 15, false},
        {1078, "IRQ", 68, 7, 28, 15, true},           {1079, "XIRQ", 68, 25, 28, 15, true},
        {1087, "Reset", 68, 43, 28, 15, false},       {1102, "RUN", 99, 7, 25, 25, false},
        {1103, "STEP", 99, 33, 25, 25, false},        {1075, "Registers", 67, 61, 57, 15, false},
        {1122, "Display", 67, 79, 57, 15, false},     {1003, "Port A", 127, 7, 57, 15, false},
        {1005, "Port B", 127, 25, 57, 15, false},     {1006, "Port C", 127, 43, 57, 15, false},
        {1007, "Port D", 127, 61, 57, 15, false},     {1002, "Port E", 127, 79, 57, 15, false},
        {1121, "Pin Scope", 127, 97, 57, 15, false},
    };
    const CDialogUnits du(view.font());
    for (const auto& c : controls) {
        SCOPED_TRACE(c.caption);
        QPushButton* button = view.Button(c.id);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->accessibleName(), QString::fromLatin1(c.caption));
        EXPECT_EQ(button->geometry(), du.Rect(c.x, c.y, c.w, c.h));
        EXPECT_EQ(button->isCheckable(), c.toggle);
        // The two image buttons show their image, the others their caption.
        const bool image = c.id == CHc11View::IDC_RUN || c.id == CHc11View::IDC_STEP;
        EXPECT_EQ(button->text(), image ? QString() : QString::fromLatin1(c.caption));
    }
    QLineEdit* edit = view.BreakpointEdit();
    EXPECT_EQ(view.Control(CHc11View::IDC_BREAKPOINT), edit);
    EXPECT_EQ(edit->geometry(), du.Rect(88, 97, 35, 15));
    EXPECT_EQ(edit->maxLength(), 4);
    EXPECT_TRUE(edit->text().isEmpty());
    QStringList labels;
    for (QLabel* label : view.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        labels << label->text();
    labels.sort();
    EXPECT_EQ(labels, (QStringList{"Break", "Point"}));
    EXPECT_EQ(view.sizeHint(), QSize(du.X(191), du.Y(116)));
}

TEST_F(Panel, ButtonImagesFollowTheRunState) {
    EXPECT_EQ(view.StoppedImage().size(), QSize(32, 32));
    EXPECT_EQ(view.RunningImage().size(), QSize(32, 32));
    EXPECT_EQ(view.StepImage().size(), QSize(34, 37));
    EXPECT_NE(view.StoppedImage().toImage(), view.RunningImage().toImage());
    EXPECT_EQ(Icon(CHc11View::IDC_RUN), view.StoppedImage().toImage());
    EXPECT_EQ(Icon(CHc11View::IDC_STEP), view.StepImage().toImage());

    doc.breakpoint = 0x0001;  // a breakpoint the run never reaches: stopped by RUN
    view.RunClicked();
    EXPECT_EQ(Icon(CHc11View::IDC_RUN), view.RunningImage().toImage());
    view.RunClicked();
    ASSERT_TRUE(WaitFor([this] { return !view.ShowsRunning(); }));
    EXPECT_EQ(Icon(CHc11View::IDC_RUN), view.StoppedImage().toImage());
}

TEST_F(Panel, BreakpointEditReadsHexadecimal) {
    const struct {
        const char* typed;
        int32_t breakpoint;
    } cases[] = {
        {"1f", 0x001F}, {"1F", 0x001F},    {"FFFF", 0xFFFF},
        {"0", 0x0000},  {"12345", 0x1234},  // at most four characters
        {"zz", -1},     {"g1", -1},        {" 12", -1},
        {"+1", -1},     {"1g", 0x0001},  // the digits before the first other character
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        view.BreakpointEdit()->clear();
        EXPECT_EQ(doc.breakpoint.load(), -1);
        QTest::keyClicks(view.BreakpointEdit(), QString::fromLatin1(c.typed));
        EXPECT_EQ(doc.breakpoint.load(), c.breakpoint);
    }
    // Deleting the last digit: no breakpoint.
    view.BreakpointEdit()->setText(QStringLiteral("8"));
    EXPECT_EQ(doc.breakpoint.load(), 8);
    QTest::keyClick(view.BreakpointEdit(), Qt::Key_Backspace);
    EXPECT_EQ(doc.breakpoint.load(), -1);
}

TEST_F(Panel, WindowsAreCreatedOnceHiddenAndShownByTheirButtons) {
    struct Window {
        int button;
        QWidget* window;
        std::function<bool()> shown;
    };
    const std::vector<Window> windows = {
        {1004, view.Mcu(), [this] { return view.Mcu()->IsShown(); }},
        {1001, view.MemoryWindow(), [this] { return view.MemoryWindow()->IsShown(); }},
        {1011, view.MemoryWatch(), [this] { return view.MemoryWatch()->IsShown(); }},
        {1123, view.CodeView(), [this] { return view.CodeView()->IsShown(); }},
        {1075, view.RegisterWatch(), [this] { return view.RegisterWatch()->IsShown(); }},
        {1122, view.CharDisplay(), [this] { return view.CharDisplay()->IsShown(); }},
        {1121, view.PinScope(), [this] { return view.PinScope()->IsShown(); }},
        {1003, view.Port(0), [this] { return view.Port(0)->IsShown(); }},
        {1005, view.Port(1), [this] { return view.Port(1)->IsShown(); }},
        {1006, view.Port(2), [this] { return view.Port(2)->IsShown(); }},
        {1007, view.Port(3), [this] { return view.Port(3)->IsShown(); }},
        {1002, view.Port(4), [this] { return view.Port(4)->IsShown(); }},
    };
    ASSERT_EQ(windows.size(), 12u);
    for (const Window& w : windows) {
        ASSERT_NE(w.window, nullptr);
        EXPECT_TRUE(w.window->isWindow());
        EXPECT_FALSE(w.window->isVisible());
        EXPECT_FALSE(w.shown());
    }
    // Port windows: Port A 400 pixels right of its default place, each next
    // one 105 pixels lower; Port D lower again by Port C's strobe A row, so
    // that it does not cover Port C's buttons.
    EXPECT_EQ(view.Port(0)->pos(), view.mapToGlobal(QPoint(0, 0)) + QPoint(400, 0));
    for (int i = 1; i < 5; ++i) {
        const int step = view.Port(i)->pos().y() - view.Port(i - 1)->pos().y();
        EXPECT_EQ(view.Port(i)->pos().x(), view.Port(i - 1)->pos().x());
        if (i == 3)
            EXPECT_GE(step, 105 + 20);
        else
            EXPECT_EQ(step, 105);
    }
    EXPECT_NE(view.Port(2)->StraButton(), nullptr);

    // Later initialisations create nothing.
    view.Port(0)->Show(true);
    view.InitialUpdate();
    EXPECT_EQ(view.Port(0), windows[7].window);
    EXPECT_EQ(view.Mcu(), windows[0].window);
    EXPECT_TRUE(view.Port(0)->isVisible());
    view.Port(0)->Show(false);

    for (const Window& w : windows) {
        SCOPED_TRACE(w.button);
        view.Button(w.button)->click();
        EXPECT_TRUE(w.window->isVisible());
        EXPECT_TRUE(w.shown());
    }
    for (const Window& w : windows)
        w.window->hide();
}

TEST_F(Panel, ResetRestartsAndIrqPressedInLatchesOneEdge) {
    ModeAnswer answer;
    answer.Install(doc);
    ASSERT_TRUE(doc.OpenDocument(Program("app_irq")));
    QTest::keyClicks(view.BreakpointEdit(), QString::number(kIrqIdle, 16));
    view.RunClicked();
    ASSERT_TRUE(WaitFor([this] { return !view.ShowsRunning(); }));
    ASSERT_EQ(Cpu(doc).PC, kIrqIdle);  // IRQE set, interrupts enabled

    QPushButton* irq = view.Button(CHc11View::IDC_IRQ);
    irq->click();  // in: line low, falling edge
    EXPECT_FALSE(Cpu(doc).IrqLine());
    irq->click();  // out
    EXPECT_TRUE(Cpu(doc).IrqLine());
    irq->click();  // in again before the interrupt is taken
    EXPECT_FALSE(Cpu(doc).IrqLine());
    for (int i = 0; i < 40; ++i)
        view.Button(CHc11View::IDC_STEP)->click();
    EXPECT_EQ(Cpu(doc).memory.Read(kIrqCount), 1);
    irq->click();

    view.Button(CHc11View::IDC_RESET)->click();
    EXPECT_EQ(Cpu(doc).PC, kCountStart);
}

// During a run the shown windows follow the machine about ten times a
// second, through the gate, and mark what changed.
TEST_F(Panel, WindowsFollowARunningProgram) {
    ModeAnswer answer;
    answer.Install(doc);
    ASSERT_TRUE(doc.OpenDocument(Program("app_count")));
    view.Mcu()->Show(true);
    view.MemoryWatch()->AddWatch(QStringLiteral("starts"), kCountStarts);
    view.MemoryWatch()->Show(true);
    view.RegisterWatch()->Show(true);
    view.MemoryWindow()->Show(true);
    CMemoryListCtrl* memory = view.MemoryWindow()->Table();
    memory->GoTo(kCountStart);
    QTreeWidgetItem* acca = view.Mcu()->Table()->topLevelItem(0);

    view.RunClicked();
    ASSERT_TRUE(view.ShowsRunning());
    QStringList seen;
    const long reads = memory->ReadCount();
    ASSERT_TRUE(WaitFor(
        [&] {
            if (seen.isEmpty() || seen.back() != acca->text(1)) seen.append(acca->text(1));
            return seen.size() >= 3;
        },
        5000))
        << "ACCA is shown as it counts";
    EXPECT_TRUE(view.ShowsRunning());
    EXPECT_GT(memory->ReadCount(), reads) << "the visible memory is drawn again";
    EXPECT_EQ(view.MemoryWatch()->Table()->topLevelItem(0)->text(2), QStringLiteral("$01"));
    EXPECT_EQ(acca->foreground(1).color(), QColor(Qt::red)) << "a changed value is marked";
    view.RunClicked();
    ASSERT_TRUE(WaitFor([this] { return !view.ShowsRunning(); }));

    // Read again with nothing changed, nothing is marked.
    view.Mcu()->Refresh();
    EXPECT_NE(acca->foreground(1).color(), QColor(Qt::red));
    for (CModelessWindow* w : std::initializer_list<CModelessWindow*>{
             view.Mcu(), view.MemoryWatch(), view.RegisterWatch(), view.MemoryWindow()})
        w->Show(false);
}

}  // namespace
