// SPDX-License-Identifier: GPL-3.0-or-later
// An ELF program's names in every window, the 64-bit cycle count and the
// stopwatch across Reset and load, and what a second load clears and keeps.
#include <gtest/gtest.h>

#include <algorithm>

#include <QApplication>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeWidget>

#include "app/DebugUi.h"
#include "app/Hc11View.h"
#include "app/MainFrame.h"
#include "app/VelmoraApp.h"
#include "app/VelmoraDoc.h"
#include "AppFixture.h"
#include "core/Hc11Cpu.h"
#include "ui/BreakpointsDialog.h"
#include "ui/CallStackDialog.h"
#include "ui/CodeViewDialog.h"
#include "ui/DisassemblyDialog.h"
#include "ui/TraceDialog.h"
#include "ui/pins/LogicAnalyzerDialog.h"
#include "ui/pins/LogicView.h"
#include "ui/pins/SerialTerminalDialog.h"
#include "ui/pins/SpiDialog.h"
#include "tests/support/GnuListing.h"

using namespace apptest;

namespace {

const QString kSum = QStringLiteral(VELMORA_ELF_DIR "/sum.elf");
const QString kSumEdited = QStringLiteral(VELMORA_ELF_DIR "/sum_edited.elf");
const QString kCount = QStringLiteral(VELMORA_ELF_DIR "/ui_count.elf");

class Load : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("Local AppWizard-Generated Applications"),
                  QStringLiteral("Velmora"))
            .clear();
        ASSERT_TRUE(dir.isValid());
        app = std::make_unique<CVelmoraApp>();
        ASSERT_TRUE(app->InitInstance());
        // The program's own entry point, on the board with RAM at 0x8000.
        app->Doc().askMode = [](const CVelmoraDoc::ModeQuestion&, int& index, QString&,
                                std::array<uint8_t, 3>&) {
            index = 2;
            return true;
        };
        app->Doc().showMessage = [](const QString&) {};
        View().CodeView()->offerListing = [](const QString&) { return false; };
    }
    CHc11View& View() const { return *app->View(); }
    CMainFrame& Frame() const { return *app->Frame(); }
    CDebugUi& Debug() const { return *Frame().DebugUi(); }
    CBreakpointsDialog& Breakpoints() const { return *Debug().Breakpoints(); }
    uint16_t Symbol(const char* name) const { return *app->Doc().symbols.Find(name); }
    std::vector<SBreakpoint> BreakpointsSet() {
        CMachineGate::Access access(app->Doc().gate);
        return app->Doc().debugger.Get(access).Breakpoints();
    }
    std::vector<SWatchpoint> WatchpointsSet() {
        CMachineGate::Access access(app->Doc().gate);
        return app->Doc().debugger.Get(access).Watchpoints();
    }
    bool AddBreakpoint(const QString& text) {
        Breakpoints().AddressEdit()->setText(text);
        return Breakpoints().AddBreakpoint();
    }
    void RunToStop() {
        View().RunClicked();
        ASSERT_TRUE(WaitFor([this] { return !View().ShowsRunning(); }));
    }
    QString Ready() const { return Frame().ReadyPane()->text(); }
    QString Stopwatch() const { return Debug().StopwatchPane()->text(); }
    // `from` copied to one path, the way a program is reassembled in place.
    QString Place(const QString& from) {
        const QString path = dir.filePath(QStringLiteral("prog.elf"));
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(from, path));
        return path;
    }

    QTemporaryDir dir;
    std::unique_ptr<CVelmoraApp> app;
};

TEST_F(Load, ElfSymbolsReachEveryWindow) {
    ASSERT_TRUE(app->OpenDocumentFile(kSum));
    EXPECT_EQ(Frame().statusBar()->currentMessage(),
              QStringLiteral("Loaded sum.elf: 2 segments, 28 bytes, entry 8000"));
    Breakpoints().Show(true);
    // Names and expressions of them; a name the program lacks is refused.
    EXPECT_TRUE(AddBreakpoint(QStringLiteral("store")));
    EXPECT_TRUE(AddBreakpoint(QStringLiteral("loop+4")));
    EXPECT_FALSE(AddBreakpoint(QStringLiteral("nowhere")));
    EXPECT_EQ(Breakpoints().ErrorText(), QStringLiteral("no address or symbol \"nowhere\""));
    ASSERT_EQ(BreakpointsSet().size(), 2u);
    EXPECT_EQ(BreakpointsSet()[0].address, Symbol("store"));
    EXPECT_EQ(BreakpointsSet()[1].address, Symbol("loop") + 4);
    EXPECT_EQ(
        Breakpoints().BreakpointList()->topLevelItem(0)->text(1),
        QStringLiteral("%1 (store)")
            .arg(QStringLiteral("%1").arg(Symbol("store"), 4, 16, QLatin1Char('0')).toUpper()));

    // The disassembly labels its rows.
    Debug().Disassembly()->Show(true);
    CDisassemblyListing& listing = *Debug().Disassembly()->Listing();
    listing.SetTop(Symbol("main"));
    const int loopRow = listing.RowOf(Symbol("loop"));
    ASSERT_GE(loopRow, 0);
    EXPECT_TRUE(listing.RowText(loopRow).contains(QStringLiteral("loop")))
        << listing.RowText(loopRow).toStdString();

    // Stopped in `store`: the status says where in names and source lines, the
    // call stack names the caller, the trace the routines run.
    Debug().Trace()->Show(true);
    Debug().CallStack()->Show(true);
    const int inLoop = BreakpointsSet()[1].id;
    {
        CMachineGate::Access access(app->Doc().gate);
        app->Doc().debugger.Get(access).EnableBreakpoint(inLoop, false);
    }
    RunToStop();
    EXPECT_TRUE(Ready().startsWith(QStringLiteral("Stopped at %1 in store, sum.s:15")
                                       .arg(QString::number(Symbol("store"), 16).toUpper())))
        << Ready().toStdString();
    EXPECT_TRUE(Frame().statusBar()->currentMessage().contains(QStringLiteral("(store)")))
        << Frame().statusBar()->currentMessage().toStdString();
    QStringList stack;
    for (int i = 0; i < Debug().CallStack()->List()->topLevelItemCount(); ++i)
        stack << Debug().CallStack()->List()->topLevelItem(i)->text(1);
    EXPECT_TRUE(stack.join(QLatin1Char(' ')).contains(QStringLiteral("loop+$")))
        << stack.join(QLatin1Char('|')).toStdString();
    EXPECT_TRUE(Debug().Trace()->Text()->toPlainText().contains(QStringLiteral("loop")));
    EXPECT_TRUE(Debug().Trace()->Text()->toPlainText().contains(QStringLiteral("; sum.s:9")))
        << "with the source line of each row";
}

TEST_F(Load, StopwatchAndCyclesCountPast32BitsAndRestartAtResetAndLoad) {
    ASSERT_TRUE(app->OpenDocumentFile(kSum));
    EXPECT_EQ(Stopwatch(), QStringLiteral("Stopwatch: 0 cycles = 0.0 \u00B5s"));
    for (int i = 0; i < 6; ++i)
        Frame().Action(CVelmoraDoc::ID_SIMULATOR_STEP)->trigger();
    Debug().Action(QStringLiteral("Reset Stopwatch"))->trigger();
    Frame().Action(CVelmoraDoc::ID_SIMULATOR_STEP)->trigger();
    EXPECT_EQ(Stopwatch(), QStringLiteral("Stopwatch: 2 cycles = 1.0 \u00B5s"));  // ADDA 0,X

    // Past the 32-bit counter's wrap the counts go on.
    {
        CMachineGate::Access access(app->Doc().gate);
        for (int i = 0; i < 4; ++i) {  // in pieces the E-clock total can follow
            access.Cpu().cycleCount += 0x3FFFFFFCu;
            access.Cpu().events.SyncIfDue();
        }
    }
    for (int i = 0; i < 10; ++i)
        Frame().Action(CVelmoraDoc::ID_SIMULATOR_STEP)->trigger();
    uint64_t total = 0;
    {
        CMachineGate::Access access(app->Doc().gate);
        total = app->Doc().cycles.Get(access).Now(access.Cpu());
    }
    EXPECT_GT(total, uint64_t(0xFFFFFFFFu));
    EXPECT_EQ(Frame().CyclePane()->text(), QStringLiteral("E cycles: %1").arg(total));
    EXPECT_TRUE(Stopwatch().startsWith(QStringLiteral("Stopwatch: 42949")));

    View().Button(CHc11View::IDC_RESET)->click();
    EXPECT_EQ(Stopwatch(), QStringLiteral("Stopwatch: 0 cycles = 0.0 \u00B5s"));
    Frame().Action(CVelmoraDoc::ID_SIMULATOR_STEP)->trigger();
    ASSERT_TRUE(app->OpenDocumentFile(kSum));
    EXPECT_EQ(Stopwatch(), QStringLiteral("Stopwatch: 0 cycles = 0.0 \u00B5s"));
    EXPECT_EQ(Debug().RatePane()->text(), QString());
}

// The Trace window's rows and the SPI window's transfers count as the status
// bar does: on past the 32-bit counter's wrap and across a chip reset (which
// sends the processor's counter back to 0), rows from before a Reset counted
// back from it.
TEST_F(Load, TraceAndSpiCountPast32BitsAndAcrossAChipReset) {
    app->Doc().askMode = [](const CVelmoraDoc::ModeQuestion&, int& index, QString& text,
                            std::array<uint8_t, 3>&) {
        index = 2;
        text = QStringLiteral("8000");
        return true;
    };
    const std::string listing = VELMORA_PROGRAM_DIR "/periph_spi_master.lst";
    ASSERT_TRUE(app->OpenDocumentFile(Program("periph_spi_master")));
    Debug().Trace()->Show(true);
    CSpiDialog& spi = *View().SpiWindow();
    spi.Show(true);
    {
        CMachineGate::Access access(app->Doc().gate);
        for (int i = 0; i < 5; ++i) {  // in pieces the E-clock total can follow
            access.Cpu().cycleCount += 0x3FFFFFFCu;
            access.Cpu().events.SyncIfDue();
        }
    }
    const auto firstNumbers = [](const QStringList& lines) {
        std::vector<qlonglong> counts;
        for (const QString& line : lines)
            counts.push_back(
                line.section(QLatin1Char(' '), 0, 0, QString::SectionSkipEmpty).toLongLong());
        return counts;
    };
    const auto traceCounts = [&] {
        return firstNumbers(
            Debug().Trace()->Text()->toPlainText().split(QLatin1Char('\n'), Qt::SkipEmptyParts));
    };
    const auto shownCount = [this] {
        return Frame().CyclePane()->text().section(QLatin1Char(' '), 2).toLongLong();
    };
    const qlonglong wrap = 0x100000000LL;
    app->Doc().breakpoint = LabelAddress(listing, "done");
    RunToStop();
    ASSERT_TRUE(WaitFor([&spi] { return spi.Lines().size() == 3; }, 2000));
    std::vector<qlonglong> rows = traceCounts(), transfers = firstNumbers(spi.Lines());
    ASSERT_FALSE(rows.empty());
    EXPECT_GT(rows.front(), wrap);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    EXPECT_LT(rows.back(), shownCount());
    EXPECT_GT(transfers.front(), rows.front());
    EXPECT_TRUE(std::is_sorted(transfers.begin(), transfers.end()));
    EXPECT_LT(transfers.back(), rows.back());
    const qlonglong beforeReset = shownCount();

    // A COP reset in the run: the processor's counter starts again from 0,
    // the counts go on. The program starts over from the COP vector.
    {
        CMachineGate::Access access(app->Doc().gate);
        const uint16_t start = LabelAddress(listing, "_start");
        access.Cpu().memory.Write(0xFFFA, uint8_t(start >> 8));
        access.Cpu().memory.Write(0xFFFB, uint8_t(start));
        access.Cpu().RequestReset(ResetCause::Cop);
    }
    app->Doc().breakpoint = LabelAddress(listing, "next");  // after the reset
    RunToStop();
    app->Doc().breakpoint = LabelAddress(listing, "done");
    RunToStop();
    ASSERT_TRUE(WaitFor([&spi] { return spi.Lines().size() == 6; }, 2000));
    rows = traceCounts();
    transfers = firstNumbers(spi.Lines());
    EXPECT_GT(shownCount(), beforeReset);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    EXPECT_GT(rows.back(), beforeReset);
    EXPECT_LT(rows.back(), shownCount());
    EXPECT_TRUE(std::is_sorted(transfers.begin(), transfers.end()));
    EXPECT_GT(transfers[3], beforeReset);
    {
        CMachineGate::Access access(app->Doc().gate);
        EXPECT_EQ(access.Cpu().chipResets, 1u);
        EXPECT_LT(qlonglong(access.Cpu().cycleCount), shownCount() - beforeReset);
    }
    Grab(Debug().Trace(), "trace-past-wrap");
    Grab(&spi, "spi-past-wrap");

    // Reset starts the count at the reset; the rows before it count back.
    View().Button(CHc11View::IDC_RESET)->click();
    Frame().Action(CVelmoraDoc::ID_SIMULATOR_STEP)->trigger();
    rows = traceCounts();
    EXPECT_LT(rows.front(), 0);
    EXPECT_TRUE(std::is_sorted(rows.begin(), rows.end()));
    EXPECT_GE(rows.back(), 0);
    EXPECT_LT(rows.back(), 10);
}

// A reload of the same program (reassembled in between) keeps its stops,
// those given by name at the name's new place; every trace of the run before
// is gone. Another program clears the stops and says so.
TEST_F(Load, SecondLoadClearsWhatItShouldAndKeepsWhatItShould) {
    const QString path = Place(kSum);
    ASSERT_TRUE(app->OpenDocumentFile(path));
    const uint16_t doneBefore = Symbol("done");
    Breakpoints().Show(true);
    ASSERT_TRUE(AddBreakpoint(QStringLiteral("done")));
    Breakpoints().RangeEdit()->setText(QStringLiteral("0040"));
    ASSERT_TRUE(Breakpoints().AddWatchpoint());
    {
        CMachineGate::Access access(app->Doc().gate);
        app->Doc().debugger.Get(access).AddBreakpoint(0x8002);  // by address only
    }
    View().BreakpointEdit()->setText(QStringLiteral("8004"));
    Debug().Trace()->Show(true);
    CLogicAnalyzerDialog& logic = *View().LogicAnalyzer();
    logic.Show(true);
    RunToStop();  // at the watchpoint in `store`
    View().SerialTerminal()->SciTransmitted('h', 0);
    View().SerialTerminal()->Refresh();
    logic.Refresh();
    logic.View()->SetCursors(uint64_t(5), uint64_t(9));
    logic.View()->ShowStart();
    ASSERT_FALSE(Debug().Trace()->Text()->toPlainText().isEmpty());
    ASSERT_FALSE(View().SerialTerminal()->Screen()->toPlainText().isEmpty());
    ASSERT_NE(Stopwatch(), QStringLiteral("Stopwatch: 0 cycles = 0.0 \u00B5s"));

    Place(kSumEdited);
    ASSERT_TRUE(app->OpenDocumentFile(path));
    ASSERT_EQ(Symbol("done"), doneBefore + 1);
    const std::vector<SBreakpoint> kept = BreakpointsSet();
    ASSERT_EQ(kept.size(), 2u);
    EXPECT_EQ(kept[0].address, 0x8002) << "an address stays";
    EXPECT_EQ(kept[1].address, doneBefore + 1) << "a name moves with the program";
    ASSERT_EQ(WatchpointsSet().size(), 1u);
    EXPECT_EQ(WatchpointsSet()[0].from, 0x0040);
    EXPECT_EQ(app->Doc().breakpoint.load(), 0x8004);
    EXPECT_EQ(View().BreakpointEdit()->text(), QStringLiteral("8004"));
    EXPECT_EQ(Debug().Trace()->Text()->toPlainText(), QString());
    EXPECT_EQ(View().SerialTerminal()->Screen()->toPlainText(), QString());
    EXPECT_EQ(logic.Capture().Size(), 0u);
    EXPECT_TRUE(logic.View()->Following()) << "the view shows the new capture";
    EXPECT_FALSE(logic.View()->CursorA().has_value());
    EXPECT_EQ(Stopwatch(), QStringLiteral("Stopwatch: 0 cycles = 0.0 \u00B5s"));
    EXPECT_EQ(Frame().statusBar()->currentMessage(),
              QStringLiteral("Loaded prog.elf: 2 segments, 29 bytes, entry 8000"));
    // Found again, the breakpoint stops the run at its name.
    const int watch = WatchpointsSet()[0].id;
    {
        CMachineGate::Access access(app->Doc().gate);
        app->Doc().debugger.Get(access).RemoveWatchpoint(watch);
    }
    View().BreakpointEdit()->clear();
    RunToStop();
    EXPECT_EQ(ReadPc(app->Doc()), doneBefore + 1);

    ASSERT_TRUE(app->OpenDocumentFile(kCount));
    EXPECT_TRUE(BreakpointsSet().empty());
    EXPECT_TRUE(WatchpointsSet().empty());
    const QString said = Frame().statusBar()->currentMessage();
    EXPECT_TRUE(said.startsWith(QStringLiteral("Loaded ui_count.elf: 1 segment, ")) &&
                said.endsWith(QStringLiteral(
                    ", entry 8000; the 2 breakpoints and watchpoints of prog.elf cleared")))
        << said.toStdString();
}

// The code view as a source view: the gutter sets and shows breakpoints
// without moving the selection, PC's row is marked apart from the selection
// and kept in view, a condition comes from the context menu's question.
TEST_F(Load, CodeViewGutterSetsBreakpointsAndMarksPcApart) {
    const QString path = Place(kSum);
    ASSERT_TRUE(app->OpenDocumentFile(path));
    CCodeViewDialog& code = *View().CodeView();
    code.Show(true);
    QTreeWidget* rows = code.RowList();
    const auto rowOf = [&](const char* label) {
        for (int r = 0; r < code.RowCount(); ++r)
            if (code.RowText(r).startsWith(QLatin1String(label))) return r;
        return -1;
    };
    const int pcRow = code.PcRow();
    ASSERT_GE(pcRow, 0);
    EXPECT_TRUE(code.RowText(pcRow).startsWith(QStringLiteral("main:")));
    const int doneRow = rowOf("done:");
    ASSERT_GT(doneRow, pcRow);
    rows->scrollToItem(rows->topLevelItem(doneRow));
    const QRect doneRect = rows->visualItemRect(rows->topLevelItem(doneRow));

    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(6, doneRect.center().y()));
    ASSERT_EQ(BreakpointsSet().size(), 1u);
    EXPECT_EQ(BreakpointsSet()[0].address, Symbol("done"));
    EXPECT_EQ(code.breakpointMark(Symbol("done")), 1);
    EXPECT_EQ(code.SelectedRow(), pcRow) << "a click in the gutter leaves the selection";

    // A click on the text chooses the row; PC's mark stays where it is.
    QTest::mouseClick(rows->viewport(), Qt::LeftButton, Qt::NoModifier,
                      QPoint(CCodeViewDialog::kGutterWidth + 20, doneRect.center().y()));
    EXPECT_EQ(code.SelectedRow(), doneRow);
    EXPECT_EQ(code.PcRow(), pcRow);
    EXPECT_EQ(Debug().Cursor(), std::optional<uint16_t>(Symbol("done")));

    // A condition, asked for by the context menu's entry.
    Debug().askCondition = [](const QString& where, const QString& now, bool& ok) {
        EXPECT_TRUE(where.contains(QStringLiteral("(done)"))) << where.toStdString();
        EXPECT_EQ(now, QString());
        ok = true;
        return QStringLiteral("A==10");
    };
    code.editCondition(Symbol("done"), code.RowOrigin(doneRow));
    ASSERT_EQ(BreakpointsSet().size(), 1u);
    EXPECT_EQ(BreakpointsSet()[0].conditionText, "A==10");

    // Run, then step over the call and out of it: PC's row follows, in view.
    // In a small window, scrolled away from where the run stops.
    code.Dock()->setFloating(true);
    code.Dock()->resize(420, 190);
    QApplication::processEvents();
    rows->scrollToTop();
    ASSERT_LT(rows->viewport()->height(), rows->visualItemRect(rows->topLevelItem(doneRow)).top());
    RunToStop();
    QApplication::processEvents();
    EXPECT_EQ(ReadPc(app->Doc()), Symbol("done"));
    EXPECT_EQ(code.PcRow(), doneRow);
    const QRect pc = rows->visualItemRect(rows->topLevelItem(code.PcRow()));
    // With a row of the code around it at least, not at the edge.
    EXPECT_TRUE(pc.top() >= pc.height() && pc.bottom() < rows->viewport()->height() - pc.height())
        << "PC's row is whole in view: " << pc.y() << "+" << pc.height() << " in "
        << rows->viewport()->height();

    // The header names the file.
    EXPECT_TRUE(code.IsHeader(0));
    EXPECT_TRUE(code.RowText(0).endsWith(QStringLiteral("sum.s")));

    // Reassembled, the breakpoint set in the gutter moves with its line.
    Place(kSumEdited);
    ASSERT_TRUE(app->OpenDocumentFile(path));
    ASSERT_EQ(BreakpointsSet().size(), 1u);
    EXPECT_EQ(BreakpointsSet()[0].address, Symbol("done"));
    EXPECT_EQ(BreakpointsSet()[0].conditionText, "A==10");
    EXPECT_EQ(code.breakpointMark(Symbol("done")), 1);
    Grab(code.Dock(), "code-view-gutter");
}

}  // namespace
