// SPDX-License-Identifier: GPL-3.0-or-later
// The debugger in the window: the Disassembly, Breakpoints, Call Stack and
// Trace windows, the Debug commands with their keys, the stopwatch, the speed
// selector and real-time pacing, through the real widgets.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <QTreeWidget>

#include "app/DebugUi.h"
#include "app/Hc11View.h"
#include "app/MainFrame.h"
#include "app/VelmoraApp.h"
#include "AppFixture.h"
#include "debug/ListingSymbols.h"
#include "ui/pins/PortDialog.h"
#include "ui/BreakpointsDialog.h"
#include "ui/CallStackDialog.h"
#include "ui/CodeViewDialog.h"
#include "ui/DisassemblyDialog.h"
#include "ui/ListingFormatDialog.h"
#include "ui/McuDialog.h"
#include "ui/TraceDialog.h"

using namespace apptest;

namespace {

// "Run" in the name: the ThreadSanitizer build runs these tests too.
class DebugRun : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("Local AppWizard-Generated Applications"),
                  QStringLiteral("Velmora"))
            .clear();
        app = std::make_unique<CVelmoraApp>();
        ASSERT_TRUE(app->InitInstance());
        answer.Install(Doc());
        messages.Install(Doc());
    }
    CVelmoraDoc& Doc() const { return app->Doc(); }
    CHc11View& View() const { return *app->View(); }
    CMainFrame& Frame() const { return *app->Frame(); }
    CDebugUi& Ui() const { return *Frame().DebugUi(); }
    CDisassemblyListing& Listing() const { return *Ui().Disassembly()->Listing(); }

    // A program of tests/programs with its listing read by the code view, so
    // that its labels are symbols.
    void Load(const char* name) {
        ASSERT_TRUE(app->OpenDocumentFile(Program(name)));
        CCodeViewDialog* code = View().CodeView();
        code->runFormatDialog = [](CListingFormatDialog& d) {
            d.DialectList()->setCurrentIndex(d.DialectList()->findData(3));  // GNU as
            d.OffsetEdit()->setText(QStringLiteral("8000"));
            d.OkButton()->click();
        };
        code->LoadListing(QStringLiteral(VELMORA_PROGRAM_DIR "/%1.lst").arg(name));
    }
    // The debugger's state, for a look while no run is active (the worker
    // does not touch it then).
    CDebugger& Debugger() const {
        EXPECT_FALSE(Doc().IsRunning());
        return Doc().debugger.Get(CMachineGate::Access(Doc().gate));
    }
    uint16_t Symbol(const char* name) const {
        CMachineGate::Access access(Doc().gate);
        const auto a = Doc().debugger.Get(access).symbols.Find(name);
        EXPECT_TRUE(a) << name;
        return a.value_or(0);
    }
    // Waits until the Disassembly, shown and laid out in its dock, has a row
    // for each of `addresses`.
    void WaitForRows(std::initializer_list<uint16_t> addresses) {
        const std::vector<uint16_t> wanted(addresses);
        ASSERT_TRUE(WaitFor([&] {
            return Ui().Disassembly()->isVisible() &&
                   std::all_of(wanted.begin(), wanted.end(),
                               [this](uint16_t a) { return Listing().RowOf(a) >= 0; });
        })) << Listing().Rows().size()
            << " rows from " << Listing().Top();
    }
    // Waits for the run a command started to end.
    void WaitForStop() {
        ASSERT_TRUE(WaitFor([this] { return !View().ShowsRunning(); }));
    }
    void Trigger(const char* command) {
        QAction* a = Ui().Action(QString::fromLatin1(command));
        ASSERT_NE(a, nullptr) << command;
        a->trigger();
    }
    QString Status() const { return Frame().statusBar()->currentMessage(); }
    // Opens the disassembly's context menu on the row of `address`.
    void ContextMenuAt(uint16_t address) {
        const int row = Listing().RowOf(address);
        ASSERT_GE(row, 0);
        const QPoint pos(Listing().MarginWidth() + 40, row * Listing().RowHeight() + 2);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos,
                                Listing().viewport()->mapToGlobal(pos));
        QApplication::sendEvent(Listing().viewport(), &event);
        ASSERT_EQ(Listing().CursorAddress(), address);
    }
    void ChooseFromContextMenu(const QString& text) {
        for (QAction* a : Listing().ContextMenu()->actions())
            if (a->text() == text) {
                Listing().ContextMenu()->hide();
                a->trigger();
                return;
            }
        ADD_FAILURE() << "no " << text.toStdString();
    }

    std::unique_ptr<CVelmoraApp> app;
    ModeAnswer answer;
    Messages messages;
};

TEST_F(DebugRun, DisassemblyFollowsPcMarksItAndTogglesBreakpointsInTheMargin) {
    Load("debug_calls");
    Ui().Disassembly()->Show(true);
    WaitForRows({0x8000, uint16_t(Symbol("main") + 2), Symbol("after_jsr")});
    const QString first = Listing().RowText(Listing().RowOf(0x8000));
    EXPECT_TRUE(first.startsWith(QStringLiteral("8000  _start:"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("8E 00 FF"))) << first.toStdString();
    EXPECT_TRUE(first.contains(QStringLiteral("LDS #$00FF"))) << first.toStdString();
    EXPECT_TRUE(first.trimmed().endsWith(QStringLiteral("[3]"))) << first.toStdString();
    EXPECT_EQ(Listing().Pc(), 0x8000);
    // The JSR shows its target by name.
    const int jsr = Listing().RowOf(uint16_t(Symbol("main") + 2));
    ASSERT_GE(jsr, 0);
    EXPECT_TRUE(Listing().RowText(jsr).contains(QStringLiteral("JSR count")));

    // A click in the margin sets a breakpoint, a second one takes it away.
    const uint16_t target = Symbol("after_jsr");
    const int row = Listing().RowOf(target);
    ASSERT_GE(row, 0);
    const QPoint margin(4, row * Listing().RowHeight() + Listing().RowHeight() / 2);
    QTest::mouseClick(Listing().viewport(), Qt::LeftButton, Qt::NoModifier, margin);
    EXPECT_NE(Debugger().BreakpointAt(target), 0);
    View().RunClicked();
    WaitForStop();
    EXPECT_EQ(ReadPc(Doc()), target);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Breakpoint 1 at ")));
    EXPECT_TRUE(Status().endsWith(QStringLiteral("(after_jsr)")));
    EXPECT_EQ(Listing().Pc(), target);  // refreshed at the stop
    QTest::mouseClick(Listing().viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(4, Listing().RowOf(target) * Listing().RowHeight() + 3));
    EXPECT_EQ(Debugger().BreakpointAt(target), 0);

    // Scrolling goes by whole instructions, and a far PC is followed.
    const uint16_t top = Listing().Top();
    Listing().verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd);
    EXPECT_EQ(Listing().Top(), uint16_t(top + Listing().Rows()[0].length));
    Listing().verticalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub);
    EXPECT_EQ(Listing().Top(), top);
    Listing().SetTop(0xF000);
    Ui().Disassembly()->Refresh();
    EXPECT_GE(Listing().RowOf(target), 0);
}

TEST_F(DebugRun, ContextMenuRunsToTheCursorAndSetsPc) {
    Load("debug_calls");
    Ui().Disassembly()->Show(true);
    WaitForRows({Symbol("after_bsr"), Symbol("after_nest")});
    const uint16_t nest = Symbol("after_bsr");
    ContextMenuAt(nest);
    ChooseFromContextMenu(QStringLiteral("Run to Cursor"));
    WaitForStop();
    EXPECT_EQ(ReadPc(Doc()), nest);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Run to "))) << Status().toStdString();
    // Ctrl+F10 runs to the row of the last context menu as well.
    const uint16_t swi = Symbol("after_nest");
    ContextMenuAt(swi);
    Listing().ContextMenu()->hide();
    QTest::keyClick(&Frame(), Qt::Key_F10, Qt::ControlModifier);
    WaitForStop();
    EXPECT_EQ(ReadPc(Doc()), swi);

    ContextMenuAt(Symbol("main"));
    ChooseFromContextMenu(QStringLiteral("Set PC Here"));
    EXPECT_EQ(ReadPc(Doc()), Symbol("main"));
    EXPECT_EQ(Listing().Pc(), Symbol("main"));

    // Clearing the code view forgets the labels, so that another program's
    // listing names its own addresses.
    const uint16_t main = Symbol("main");
    View().CodeView()->ClearButton()->click();
    EXPECT_TRUE(Debugger().symbols.Empty());
    EXPECT_FALSE(Listing().RowText(Listing().RowOf(main)).contains(QLatin1Char(':')));
}

TEST_F(DebugRun, StepOverStepOutAndTheStopwatchWithTheirKeys) {
    Load("debug_calls");
    Ui().RunTo(Symbol("main"));
    WaitForStop();
    View().Mcu()->Show(true);
    QTest::keyClick(&Frame(), Qt::Key_F10, Qt::ControlModifier | Qt::ShiftModifier);  // reset
    EXPECT_EQ(Ui().StopwatchPane()->text(), QStringLiteral("Stopwatch: 0 cycles = 0.0 \u00B5s"));
    View().StepClicked();                                       // LDAA #3
    QTest::keyClick(&Frame(), Qt::Key_F10, Qt::ShiftModifier);  // over JSR count
    WaitForStop();
    EXPECT_EQ(ReadPc(Doc()), Symbol("after_jsr"));
    EXPECT_EQ(Status(), QStringLiteral("Step Over"));
    // LDAA 2, JSR 6, three DECA/BNE pairs of 5, RTS 5: 28 cycles, 14 us.
    const QString watch = QStringLiteral("Stopwatch: 28 cycles = 14.0 \u00B5s");
    EXPECT_EQ(Ui().StopwatchPane()->text(), watch);
    EXPECT_EQ(View().Mcu()->StopwatchText(), watch);

    // Into nest twice, then out of both by the stack depth.
    Ui().RunTo(Symbol("nest_end"));
    WaitForStop();
    Ui().CallStack()->Show(true);
    QTreeWidget* stack = Ui().CallStack()->List();
    ASSERT_GE(stack->topLevelItemCount(), 3);
    EXPECT_TRUE(stack->topLevelItem(0)->text(0).contains(QStringLiteral("(nest_end)")));
    EXPECT_TRUE(stack->topLevelItem(1)->text(0).contains(QStringLiteral("(nest_end)")));
    EXPECT_TRUE(stack->topLevelItem(2)->text(0).contains(QStringLiteral("(after_nest)")));
    EXPECT_TRUE(stack->topLevelItem(2)->text(1).contains(QStringLiteral("(after_bsr+$2)")));
    QTest::keyClick(&Frame(), Qt::Key_F11, Qt::ShiftModifier);
    WaitForStop();
    EXPECT_EQ(ReadPc(Doc()), Symbol("nest_end"));
    Trigger("Step Out");
    WaitForStop();
    EXPECT_EQ(ReadPc(Doc()), Symbol("after_nest"));
    EXPECT_EQ(stack->topLevelItemCount(), 1);  // refreshed: nothing above SP
    // Over the SWI to its RTI (the vector is in the board RAM); on anything
    // that is no call Step Over is one step.
    {
        const uint16_t handler = Symbol("swi_handler");
        CMachineGate::Access access(Doc().gate);
        access.Cpu().memory.Write(0xFFF6, uint8_t(handler >> 8));
        access.Cpu().memory.Write(0xFFF7, uint8_t(handler));
    }
    Trigger("Step Over");
    WaitForStop();
    EXPECT_EQ(ReadPc(Doc()), Symbol("after_swi"));
    Trigger("Step Over");
    EXPECT_FALSE(View().ShowsRunning());
    EXPECT_EQ(ReadPc(Doc()), uint16_t(Symbol("after_swi") + 3));
}

TEST_F(DebugRun, BreakpointsWindowAddsConditionsHitCountsAndWatchpoints) {
    Load("debug_calls");
    // The SWI handler is reached through the vector in the board RAM.
    {
        CMachineGate::Access access(Doc().gate);
        const uint16_t handler = Doc().debugger.Get(access).symbols.Find("swi_handler").value_or(0);
        access.Cpu().memory.Write(0xFFF6, uint8_t(handler >> 8));
        access.Cpu().memory.Write(0xFFF7, uint8_t(handler));
    }
    CBreakpointsDialog& w = *Ui().Breakpoints();
    w.Show(true);
    QTest::keyClicks(w.AddressEdit(), QStringLiteral("once"));
    w.HitCountBox()->setValue(3);
    w.AddressEdit()->setFocus();
    QTest::keyClick(w.AddressEdit(), Qt::Key_Return);
    ASSERT_EQ(w.BreakpointList()->topLevelItemCount(), 1);
    EXPECT_TRUE(w.BreakpointList()->topLevelItem(0)->text(1).endsWith(QStringLiteral("(once)")));
    View().RunClicked();
    WaitForStop();
    EXPECT_EQ(ReadPc(Doc()), Symbol("once"));
    EXPECT_EQ(w.BreakpointList()->topLevelItem(0)->text(4), QStringLiteral("3"));
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Breakpoint 1 at ")));
    // Unchecked, it no longer stops the run; a watchpoint does.
    w.BreakpointList()->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(Debugger().Breakpoints()[0].enabled);
    QTest::keyClicks(w.RangeEdit(), QStringLiteral("0041"));
    w.ValueEdit()->setText(QStringLiteral("0x7F"));
    w.KindBox()->setCurrentIndex(0);
    ASSERT_TRUE(w.AddWatchpoint());
    View().RunClicked();
    WaitForStop();
    const QString expected =
        QStringLiteral("Watchpoint 1: write of 0x7F to 0x0041 at %1 (swi_handler+$2)")
            .arg(Symbol("swi_handler") + 2, 4, 16, QLatin1Char('0'))
            .toUpper()
            .replace(QStringLiteral("WATCHPOINT"), QStringLiteral("Watchpoint"));
    EXPECT_EQ(Status().toUpper(), expected.toUpper());
    EXPECT_EQ(w.WatchpointList()->topLevelItem(0)->text(3), QStringLiteral("0x7F"));
    // Bad input is said in the window and adds nothing.
    w.AddressEdit()->setText(QStringLiteral("nowhere"));
    EXPECT_FALSE(w.AddBreakpoint());
    EXPECT_TRUE(w.ErrorText().contains(QStringLiteral("nowhere")));
    w.AddressEdit()->setText(QStringLiteral("once"));
    w.ConditionEdit()->setText(QStringLiteral("Q==1"));
    EXPECT_FALSE(w.AddBreakpoint());
    EXPECT_EQ(w.BreakpointList()->topLevelItemCount(), 1);
    w.BreakpointList()->topLevelItem(0)->setSelected(true);
    w.RemoveSelected();
    EXPECT_EQ(w.BreakpointList()->topLevelItemCount(), 0);
}

// A write the user makes through the gate during a run (a memory window
// edit) is no access of the program's: the watchpoint does not stop for it.
TEST_F(DebugRun, AnEditDuringARunIsNoProgramAccess) {
    Load("debug_calls");
    {
        CMachineGate::Access access(Doc().gate);
        Doc().debugger.Get(access).AddWatchpoint(0x0050, 0x0050, WatchKind::Write, std::nullopt);
        // The SWI goes to a BRA to itself at 0060, so the run never gets to
        // done and the program itself never writes 0050.
        access.Cpu().memory.Write(0x0060, 0x20);
        access.Cpu().memory.Write(0x0061, 0xFE);
        access.Cpu().memory.Write(0xFFF6, 0x00);
        access.Cpu().memory.Write(0xFFF7, 0x60);
    }
    Ui().RunTo(Symbol("done"));
    ASSERT_TRUE(View().ShowsRunning());
    QTest::qWait(50);
    {
        CMachineGate::Access access(Doc().gate);
        access.Cpu().memory.Write(0x0050, 0x12);
    }
    QTest::qWait(200);
    EXPECT_TRUE(View().ShowsRunning()) << Status().toStdString();
    View().RunClicked();
    WaitForStop();
    EXPECT_EQ(Status(), QString());
}

TEST_F(DebugRun, TraceFillsOnlyWhileShownAndSavesItsLines) {
    Load("debug_calls");
    Ui().CountUnitBox()->setCurrentIndex(1);
    Ui().CountBox()->setValue(40);
    Trigger("Run N");
    WaitForStop();
    EXPECT_EQ(Status(), QStringLiteral("Instruction count reached"));
    EXPECT_EQ(Doc().trace.Get(CMachineGate::Access(Doc().gate)).Size(),
              0u);  // not shown: nothing recorded

    CTraceDialog& t = *Ui().Trace();
    t.Show(true);
    t.CapacityBox()->setValue(25);
    QMetaObject::invokeMethod(t.CapacityBox(), "editingFinished");
    QTest::keyClick(&Frame(), Qt::Key_F11, Qt::ControlModifier);  // Run N: 40 more
    WaitForStop();
    const QStringList lines = t.Text()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 25);
    EXPECT_TRUE(lines.back().contains(QStringLiteral(" A=")));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("trace.txt"));
    t.chooseFile = [&] { return path; };
    t.SaveButton()->click();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
              lines);
    QString error;
    EXPECT_FALSE(t.SaveTo(dir.filePath(QStringLiteral("no/such/dir/t.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
    t.Show(false);
    EXPECT_FALSE(Doc().tracing.load());

    // Run N cycles.
    Ui().CountUnitBox()->setCurrentIndex(0);
    Ui().CountBox()->setValue(500);
    const uint32_t before = [&] {
        CMachineGate::Access access(Doc().gate);
        return access.Cpu().cycleCount;
    }();
    Trigger("Run N");
    WaitForStop();
    CMachineGate::Access access(Doc().gate);
    EXPECT_GE(access.Cpu().cycleCount - before, 500u);
    EXPECT_LT(access.Cpu().cycleCount - before, 520u);
}

// PB0 toggles once a second of E clock; at real time the Port B window's lamp
// does so once a second of wall time: 10 toggles in 10 s within 1 %.
TEST_F(DebugRun, RealTimeTogglesThePortLampOnceASecond) {
    answer.modeIndex = 0;  // "Brief Case"
    answer.startText = QStringLiteral("C000");
    ASSERT_TRUE(app->OpenDocumentFile(Program("blink_pb0")));
    CPortDialog* portB = View().Port(1);
    portB->Show(true);
    Ui().SpeedBox()->setCurrentIndex(1);  // "Real time"
    View().RunClicked();
    std::vector<double> toggles;
    QElapsedTimer clock;
    clock.start();
    bool lit = portB->LampLit(0);
    while (toggles.size() < 11 && clock.elapsed() < 14000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 2);
        QTest::qSleep(1);
        if (portB->LampLit(0) != lit) {
            lit = !lit;
            toggles.push_back(double(clock.nsecsElapsed()) / 1e9);
        }
    }
    const QString rate = Ui().RatePane()->text();
    View().RunClicked();
    WaitForStop();
    ASSERT_EQ(toggles.size(), 11u);
    const double span = toggles[10] - toggles[0];
    EXPECT_NEAR(span, 10.0, 0.1) << "10 toggles took " << span << " s";
    for (size_t i = 1; i < toggles.size(); ++i)
        EXPECT_NEAR(toggles[i] - toggles[i - 1], 1.0, 0.05) << i;
    EXPECT_TRUE(rate.startsWith(QStringLiteral("E clock 2.0")) ||
                rate.startsWith(QStringLiteral("E clock 1.9")))
        << rate.toStdString();
}

// The speed changes at once during a run: from as fast as possible to real
// time the E clock goes at 2 MHz from then on, and back.
TEST_F(DebugRun, SpeedChangesDuringARun) {
    Load("app_count");
    const auto cycles = [this] {
        CMachineGate::Access access(Doc().gate);
        return access.Cpu().cycleCount;
    };
    View().RunClicked();
    QTest::qWait(300);
    Ui().SpeedBox()->setCurrentIndex(1);
    QTest::qWait(100);
    const uint32_t before = cycles();
    QElapsedTimer clock;
    clock.start();
    QTest::qWait(500);
    const double rate = double(cycles() - before) / (double(clock.nsecsElapsed()) / 1e9);
    // Paced: never ahead of the 2 MHz clock; on a busy machine it may fall
    // behind for a while (the drift over a long run is measured elsewhere).
    EXPECT_LT(rate, 2.2e6);
    EXPECT_GT(rate, 0.5e6);
    // Back to as fast as possible: no longer paced, and faster than 2 MHz
    // (by far, but the sanitizer builds are slow). The unpaced worker runs at
    // idle priority, so on a busy machine a stretch of 400 ms may be slow:
    // one such stretch within 20 s has to beat 2.5 MHz.
    Ui().SpeedBox()->setCurrentIndex(0);
    {
        CMachineGate::Access access(Doc().gate);
        EXPECT_FALSE(Doc().pacer.Get(access).Paced());
    }
    uint32_t fast = cycles();
    clock.restart();
    double fastest = 0;
    EXPECT_TRUE(WaitFor([&] {
        if (clock.elapsed() < 400) return false;
        const uint32_t now = cycles();
        fastest = std::max(fastest, double(now - fast) / (double(clock.nsecsElapsed()) / 1e9));
        fast = now;
        clock.restart();
        return fastest > 2.5e6;
    })) << "fastest stretch "
        << fastest << " cycles/s";
    View().RunClicked();
    WaitForStop();
}

// Stopped by the control panel's breakpoint inside an output compare
// handler: the Disassembly marks that breakpoint, the Call Stack shows the
// interrupt's frame. Grabbed into $VELMORA_GRAB_DIR when that is set.
TEST_F(DebugRun, PanelBreakpointInAnInterruptHandler) {
    answer.modeIndex = 0;  // "Brief Case"
    answer.startText = QStringLiteral("C000");
    ASSERT_TRUE(app->OpenDocumentFile(Program("blink_pb0")));
    View().CodeView()->runFormatDialog = [](CListingFormatDialog& d) {
        d.DialectList()->setCurrentIndex(d.DialectList()->findData(3));  // GNU as
        d.OffsetEdit()->setText(QStringLiteral("C000"));
        d.OkButton()->click();
    };
    View().CodeView()->LoadListing(QStringLiteral(VELMORA_PROGRAM_DIR "/blink_pb0.lst"));
    const uint16_t handler = Symbol("oc2");
    Ui().Disassembly()->Show(true);
    Ui().CallStack()->Show(true);
    View().BreakpointEdit()->setText(QStringLiteral("%1").arg(handler, 4, 16).toUpper());
    Listing().SetTop(handler);
    EXPECT_EQ(Listing().Mark(Listing().RowOf(handler)), 1);
    EXPECT_EQ(Listing().Mark(Listing().RowOf(handler) + 1), 0);
    View().RunClicked();
    WaitForStop();
    ASSERT_EQ(ReadPc(Doc()), handler);

    QTreeWidget* stack = Ui().CallStack()->List();
    ASSERT_GE(stack->topLevelItemCount(), 2);
    EXPECT_EQ(stack->topLevelItem(1)->text(1), QStringLiteral("OC2 interrupt"));
    EXPECT_TRUE(stack->topLevelItem(1)->text(0).contains(QStringLiteral("(idle")))
        << stack->topLevelItem(1)->text(0).toStdString();
    EXPECT_GE(Listing().RowOf(handler), 0);
    EXPECT_EQ(Listing().Mark(Listing().RowOf(handler)), 1);
    View().BreakpointEdit()->clear();
    EXPECT_EQ(Listing().Mark(Listing().RowOf(handler)), 0);
    View().BreakpointEdit()->setText(QStringLiteral("%1").arg(handler, 4, 16).toUpper());

    const QByteArray dir = qgetenv("VELMORA_GRAB_DIR");
    if (dir.isEmpty()) return;
    Ui().CallStack()->resize(560, 120);
    QTest::qWait(50);
    Ui().Disassembly()->grab().save(
        QDir(QString::fromLocal8Bit(dir)).filePath("irq-disassembly.png"));
    Ui().CallStack()->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("irq-callstack.png"));
}

// A run with watchpoints alone asks each step only whether it hit one; a
// breakpoint set while it runs takes effect at once all the same.
TEST_F(DebugRun, WatchpointsAloneAndABreakpointSetDuringTheRun) {
    Load("debug_irq");
    {
        CMachineGate::Access access(Doc().gate);
        Doc().debugger.Get(access).AddWatchpoint(0x0040, 0x0040, WatchKind::Write, uint8_t(3));
    }
    View().RunClicked();
    WaitForStop();
    EXPECT_EQ(Status(), QStringLiteral("Watchpoint 1: write of 0x03 to 0x0040 at %1 (tick)")
                            .arg(QStringLiteral("%1").arg(Symbol("tick"), 4, 16).toUpper()));

    {
        CMachineGate::Access access(Doc().gate);
        Doc().debugger.Get(access).RemoveWatchpoint(1);
        Doc().debugger.Get(access).AddWatchpoint(0x0050, 0x0050, WatchKind::Write, std::nullopt);
    }
    View().RunClicked();
    QTest::qWait(50);
    ASSERT_TRUE(View().ShowsRunning());
    const uint16_t tick = Symbol("tick");
    {
        CMachineGate::Access access(Doc().gate);
        Doc().debugger.Get(access).AddBreakpoint(tick);
    }
    WaitForStop();
    EXPECT_EQ(ReadPc(Doc()), tick);
    EXPECT_TRUE(Status().startsWith(QStringLiteral("Breakpoint 1 at "))) << Status().toStdString();
}

// While a run goes on the Disassembly, Call Stack and Trace windows follow it
// at the panel's rate, as the other windows do.
TEST_F(DebugRun, DebugWindowsFollowARunLive) {
    Load("debug_irq");
    Ui().Disassembly()->Show(true);
    Ui().CallStack()->Show(true);
    Ui().Trace()->Show(true);
    WaitForRows({ReadPc(Doc())});
    const uint16_t start = Listing().Pc();
    View().RunClicked();
    int traceChanges = 0;
    QString lastTrace;
    bool pcMoved = false, stackShown = false;
    ASSERT_TRUE(WaitFor([&] {
        if (!View().ShowsRunning()) return false;
        pcMoved = pcMoved || Listing().Pc() != start;
        stackShown = stackShown || Ui().CallStack()->List()->topLevelItemCount() >= 2;
        const QString t = Ui().Trace()->Text()->toPlainText().section(QLatin1Char('\n'), -2);
        if (!t.isEmpty() && t != lastTrace) {
            ++traceChanges;
            lastTrace = t;
        }
        return pcMoved && stackShown && traceChanges >= 2;
    })) << pcMoved
        << stackShown << traceChanges;
    EXPECT_TRUE(View().ShowsRunning());
    View().RunClicked();
    WaitForStop();
}

// Each new window with BUFFALO loaded, grabbed into $VELMORA_GRAB_DIR when
// that is set.
TEST_F(DebugRun, WindowsWithTheMonitorLoaded) {
    answer.modeIndex = 0;
    answer.startText = QStringLiteral("E000");
    ASSERT_TRUE(app->OpenDocumentFile(QStringLiteral(VELMORA_CORPUS_DIR "/buffalo25/buf25.s19")));
    View().CodeView()->runFormatDialog = [](CListingFormatDialog& d) {
        d.DialectList()->setCurrentIndex(d.DialectList()->findData(0));  // as6811
        d.OkButton()->click();
    };
    View().CodeView()->LoadListing(QStringLiteral(VELMORA_CORPUS_DIR "/buffalo25/buf25.rst"));
    {
        CMachineGate::Access access(Doc().gate);
        std::string error;
        CDebugger& debugger = Doc().debugger.Get(access);
        debugger.AddBreakpoint(0xE46A, "A==0x0D", 0, error);
        debugger.AddBreakpoint(0xE003);
        debugger.AddWatchpoint(0x102F, 0x102F, WatchKind::Write, std::nullopt);
        debugger.EnableBreakpoint(2, false);
    }
    Ui().Trace()->Show(true);
    Ui().RunTo(0xE46A);
    WaitForStop();
    Frame().resize(900, 300);
    const struct {
        QWidget* window;
        const char* name;
    } windows[] = {{Ui().Disassembly(), "disassembly"},
                   {Ui().Breakpoints(), "breakpoints"},
                   {Ui().CallStack(), "callstack"},
                   {Ui().Trace(), "trace"},
                   {&Frame(), "frame"},
                   {View().Mcu(), "mcu"}};
    Ui().Disassembly()->Show(true);
    Ui().Breakpoints()->Show(true);
    Ui().CallStack()->Show(true);
    View().Mcu()->Show(true);
    WaitForRows({0xE46A});
    const QByteArray dir = qgetenv("VELMORA_GRAB_DIR");
    for (const auto& w : windows) {
        const QImage image = w.window->grab().toImage();
        EXPECT_FALSE(image.isNull()) << w.name;
        if (!dir.isEmpty())
            image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(w.name) + ".png"));
    }
}

}  // namespace
