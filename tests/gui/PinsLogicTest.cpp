// SPDX-License-Identifier: GPL-3.0-or-later
// The logic analyzer: exact cycle stamps from the observers, the ring of the
// last N changes, the trigger, pins another window follows, zoom, pan and
// cursors, and the VCD export against velmora-run --vcd.
#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>

#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <QWheelEvent>

#include "app/VelmoraDoc.h"
#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "core/MachineGate.h"
#include "ui/pins/LogicAnalyzerDialog.h"
#include "ui/pins/LogicView.h"
#include "periph/Sci.h"
#include "ui/pins/PinScopeDialog.h"
#include "ui/pins/SerialDecoder.h"

namespace {

constexpr int kPA6 = 6;
constexpr int kStrb = CLogicRecorder::kSignals - 1;
constexpr uint64_t Bit(int n) {
    return uint64_t(1) << n;
}

class LogicAnalyzer : public ::testing::Test {
protected:
    void SetUp() override {
        LoadFlow::InitialSetup(board);
        // PA6 toggles every 1000 cycles from output compare 2.
        ASSERT_TRUE(LoadFlow::Load(board, 3, 0x8000, VELMORA_PROGRAM_DIR "/pins_square.s19"));
    }
    void RunTo(uint32_t cycles) {
        while (board.cpu.cycleCount < cycles)
            board.cpu.Step();
        la.Refresh();
    }
    const CLogicCapture& Capture() { return la.Capture(); }

    CHc11Board board;
    CMachineGate gate{board};
    CLogicAnalyzerDialog la{gate};
};

TEST_F(LogicAnalyzer, RecordsEveryChangeWithItsExactCycleWhileOpen) {
    la.SetSignals(Bit(kPA6) | Bit(kStrb));
    RunTo(5000);
    EXPECT_EQ(Capture().Size(), 0u);  // nothing is recorded while closed

    la.Show(true);
    RunTo(40000);
    const auto& edges = Capture().Changes(kPA6);
    ASSERT_GE(edges.size(), 30u);
    for (size_t i = 1; i < edges.size(); ++i)
        ASSERT_EQ(edges[i] - edges[i - 1], 1000u) << i;
    EXPECT_NE(Capture().LevelAt(kPA6, edges[0] - 1), Capture().LevelAt(kPA6, edges[0]));
    EXPECT_EQ(Capture().LevelAt(kPA6, edges[1]), Capture().LevelAt(kPA6, edges[0] + 1500) ^ 0);
    EXPECT_GE(Capture().EndCycle(), 40000u);
    EXPECT_NE(la.StatusText().indexOf(QStringLiteral("Recording")), -1)
        << la.StatusText().toStdString();
    // Asking for the window again keeps what it recorded.
    const size_t kept = Capture().Size();
    la.Show(true);
    EXPECT_EQ(Capture().Size(), kept);

    // Closing lets go of the pins.
    la.Show(false);
    EXPECT_EQ(board.cpu.io.Port(0).LevelTap(), nullptr);
    EXPECT_EQ(board.cpu.STRB.tap, nullptr);
}

TEST_F(LogicAnalyzer, KeepsTheLastNChanges) {
    la.SetSignals(Bit(kPA6));
    la.SetCapacity(1000);
    la.Show(true);
    RunTo(1500000);  // about 1500 changes
    EXPECT_EQ(Capture().Size(), 1000u);
    EXPECT_GE(Capture().Lost(), 400u);
    const auto& edges = Capture().Changes(kPA6);
    EXPECT_EQ(edges.front() - Capture().StartCycle(), 1000u);
    EXPECT_GE(edges.back() + 1000, 1500000u - 1000);
    EXPECT_NE(la.StatusText().indexOf(QStringLiteral("older ones dropped")), -1);
}

TEST_F(LogicAnalyzer, TriggerStartsOrStopsTheCapture) {
    la.SetSignals(Bit(kPA6));
    la.Show(true);
    la.SetTrigger({SLogicTrigger::Action::Start, kPA6, false});
    RunTo(300);
    EXPECT_EQ(la.StatusText().left(23), QStringLiteral("Waiting for the trigger"));
    RunTo(10000);
    const auto& edges = Capture().Changes(kPA6);
    ASSERT_FALSE(edges.empty());
    EXPECT_EQ(edges.front(), Capture().StartCycle());  // the capture begins at the edge
    EXPECT_EQ(Capture().StartLevel(kPA6), 1);
    EXPECT_EQ(Capture().LevelAt(kPA6, edges.front()), 0);  // a falling edge

    la.SetTrigger({SLogicTrigger::Action::Stop, kPA6, true});
    RunTo(20000);
    const size_t kept = Capture().Size();
    ASSERT_GE(kept, 1u);
    EXPECT_LE(kept, 2u);  // up to and with the first rising edge
    EXPECT_EQ(Capture().LevelAt(kPA6, Capture().EndCycle()), 1);
    RunTo(40000);
    EXPECT_EQ(Capture().Size(), kept);
    EXPECT_EQ(la.StatusText().left(22), QStringLiteral("Stopped by the trigger"));
}

TEST_F(LogicAnalyzer, RecordsBesideThePinScopeAndTheStrbDisplay) {
    CPinScopeDialog scope(gate);
    scope.Show(true);
    scope.Attach(0, kPA6);
    // STRB's observer belongs to another window.
    struct CCount : CPinObserver {
        void PinChanged(uint8_t) override { ++calls; }
        int calls = 0;
    } display;
    board.cpu.STRB.observer = &display;
    la.SetSignals(0xFF | Bit(kStrb));  // port A and STRB
    la.Show(true);
    RunTo(10000);
    board.cpu.io.pioc.value = 0x02;    // INVB clear
    board.cpu.io.Port(1).Write(0x55);  // a port B write drives STRB low
    RunTo(10010);
    EXPECT_TRUE(Capture().Signals() & Bit(kPA6));
    EXPECT_GE(Capture().Changes(kPA6).size(), 8u);
    EXPECT_EQ(board.cpu.io.Port(0).PinObserver(kPA6), &scope);  // the scope keeps its pin
    EXPECT_TRUE(Capture().Signals() & Bit(kStrb));
    EXPECT_EQ(Capture().Changes(kStrb).size(), 1u);
    EXPECT_EQ(display.calls, 1);
    EXPECT_EQ(la.StatusText().indexOf(QStringLiteral("not recorded")), -1)
        << la.StatusText().toStdString();

    // A second recorder on the same machine gets only what the first left.
    CLogicRecorder second(board.cpu);
    second.Follow(Bit(kPA6) | Bit(8));  // PA6 and PB0
    EXPECT_EQ(second.Following(), Bit(8));
    EXPECT_EQ(second.InUse(), uint64_t(0xFF) | Bit(kStrb));
    second.Follow(0);
    EXPECT_EQ(board.cpu.io.Port(1).LevelTap(), nullptr);
    EXPECT_NE(board.cpu.io.Port(0).LevelTap(), nullptr);

    la.Show(false);
    EXPECT_EQ(board.cpu.io.Port(0).LevelTap(), nullptr);
    EXPECT_EQ(board.cpu.io.Port(0).PinObserver(kPA6), &scope);
    EXPECT_EQ(board.cpu.STRB.observer, &display);
    EXPECT_EQ(board.cpu.STRB.tap, nullptr);
    board.cpu.STRB.observer = nullptr;
}

// Also when the count after the reset has passed where it stood at the last
// look before it.
TEST_F(LogicAnalyzer, AResetStartsTheCaptureOver) {
    la.SetSignals(Bit(kPA6));
    la.Show(true);
    const auto reset = [this] {
        CMachineGate::Access access(gate);
        board.cpu.Reset();
        board.cpu.PC = 0x8000;  // the program again
    };
    for (const uint32_t before : {20000u, 3500u}) {
        reset();
        la.Refresh();
        RunTo(before);
        ASSERT_GT(Capture().Size(), 1u);
        reset();
        RunTo(5000);
        EXPECT_LT(Capture().EndCycle(), 6000u) << before;
        const std::deque<uint64_t>& changes = Capture().Changes(kPA6);
        EXPECT_TRUE(std::is_sorted(changes.begin(), changes.end())) << before;
        EXPECT_LE(changes.size(), 5u) << before;
        for (uint64_t c : changes)
            EXPECT_LT(c, 6000u) << before;
    }
}

TEST_F(LogicAnalyzer, ZoomPanAndCursors) {
    la.SetSignals(Bit(kPA6));
    la.Show(true);
    RunTo(100000);
    CLogicView& view = *la.View();
    view.resize(CLogicView::kLabelWidth + 500, 200);
    EXPECT_TRUE(view.Following());
    const double before = view.CyclesPerPixel();
    QTest::keyClick(&view, Qt::Key_Plus);
    EXPECT_DOUBLE_EQ(view.CyclesPerPixel(), before / 2);
    EXPECT_FALSE(view.Following());
    QWheelEvent wheel(QPointF(CLogicView::kLabelWidth + 100, 50), QPointF(), QPoint(),
                      QPoint(0, -120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    const uint64_t under = view.CycleAt(CLogicView::kLabelWidth + 100);
    QApplication::sendEvent(&view, &wheel);
    EXPECT_DOUBLE_EQ(view.CyclesPerPixel(), before / 2 / 0.8);
    EXPECT_NEAR(double(view.CycleAt(CLogicView::kLabelWidth + 100)), double(under), 2);
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_DOUBLE_EQ(view.ViewStart(), double(Capture().StartCycle()));
    const double start = view.ViewStart();
    QTest::keyClick(&view, Qt::Key_Right);
    EXPECT_DOUBLE_EQ(view.ViewStart(), start + 50 * view.CyclesPerPixel());
    QTest::keyClick(&view, Qt::Key_End);
    EXPECT_TRUE(view.Following());

    // 1 cycle a pixel: cursors 1000 pixels apart are 1000 cycles, 500 us.
    view.resize(CLogicView::kLabelWidth + 1200, 200);
    view.SetCyclesPerPixel(1);
    QTest::mouseClick(&view, Qt::LeftButton, {}, QPoint(CLogicView::kLabelWidth + 100, 60));
    QTest::mouseClick(&view, Qt::RightButton, {}, QPoint(CLogicView::kLabelWidth + 1100, 60));
    ASSERT_TRUE(view.CursorA() && view.CursorB());
    EXPECT_EQ(*view.CursorB() - *view.CursorA(), 1000u);
    EXPECT_NE(la.CursorText().indexOf(QStringLiteral("B\u2212A 1000 cycles (500 \u00B5s)")), -1)
        << la.CursorText().toStdString();
}

// The lines of a value change dump for one signal's code: its stamps and values.
QStringList ChangesOf(const QString& vcd, QChar code) {
    QStringList out;
    QString stamp;
    bool body = false;
    for (const QString& line : vcd.split(QLatin1Char('\n'))) {
        if (line == QLatin1String("$end") && !body) {
            body = true;  // the end of $dumpvars
            continue;
        }
        if (!body) continue;
        if (line.startsWith(QLatin1Char('#')))
            stamp = line;
        else if (line.size() == 2 && line[1] == code)
            out << stamp + QLatin1Char(' ') + line;
    }
    return out;
}

TEST_F(LogicAnalyzer, ExportWritesWhatVelmoraRunWrites) {
    QTemporaryDir dir;
    QProcess run;
    run.start(QStringLiteral(VELMORA_RUN),
              {QStringLiteral("-b"), QStringLiteral("rug-warrior-expanded"), QStringLiteral("-s"),
               QStringLiteral("8000"), QStringLiteral("-q"), QStringLiteral("--max-cycles"),
               QStringLiteral("30000"), QStringLiteral("--vcd"), dir.filePath("run.vcd"),
               QStringLiteral(VELMORA_PROGRAM_DIR "/pins_square.s19")});
    ASSERT_TRUE(run.waitForFinished(20000));
    // 3: the run ended at its cycle limit.
    ASSERT_EQ(run.exitCode(), 3) << run.readAllStandardError().toStdString();

    la.SetSignals(Bit(kPA6) | Bit(kStrb));
    la.Show(true);
    RunTo(30000);
    ASSERT_TRUE(la.ExportVcd(dir.filePath("la.vcd")));

    QFile a(dir.filePath("run.vcd")), b(dir.filePath("la.vcd"));
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QString fromRun = QString::fromLatin1(a.readAll()),
                  fromLa = QString::fromLatin1(b.readAll());
    for (const char* line :
         {"$timescale 1 ns $end", "$scope module hc11 $end", "$var wire 1 ' PA6 $end",
          "$var wire 1 I STRB $end", "$enddefinitions $end"})
        EXPECT_NE(fromLa.indexOf(QLatin1String(line)), -1) << line;
    const QStringList expected = ChangesOf(fromRun, QLatin1Char('\'')),
                      got = ChangesOf(fromLa, QLatin1Char('\''));
    ASSERT_GE(expected.size(), 25);
    // velmora-run stops after the step that reaches 30000 cycles, the window's
    // run with the first step at or after it: the same changes up to there.
    ASSERT_GE(got.size(), expected.size() - 1);
    for (int i = 0; i < expected.size() - 1; ++i)
        EXPECT_EQ(got[i].toStdString(), expected[i].toStdString()) << i;

    // A file that cannot be written: a message, and false.
    QString message;
    la.showMessage = [&message](const QString& text) { message = text; };
    EXPECT_FALSE(la.ExportVcd(dir.filePath("no/such/dir/x.vcd")));
    EXPECT_TRUE(message.startsWith(QStringLiteral("Cannot write "))) << message.toStdString();
}

}  // namespace

namespace {

// The demonstration program on "Brief Case": PA6's square wave, the counter
// on port B and the STRB pulse of every port B write, as a user sees them.
TEST(LogicAnalyzerDemo, ShowsPA6AndTheStrobePulses) {
    CHc11Board board;
    CMachineGate gate{board};
    LoadFlow::InitialSetup(board);
    ASSERT_TRUE(LoadFlow::Load(board, 1, 0xC000, VELMORA_PROGRAM_DIR "/pins_demo.s19"));
    CLogicAnalyzerDialog la(gate);
    la.SetSignals(Bit(kPA6) | 0xFF00 | Bit(kStrb));  // PA6, port B, STRB
    la.Show(true);
    while (board.cpu.cycleCount < 12000)
        board.cpu.Step();
    la.Refresh();
    EXPECT_GE(la.Capture().Changes(kPA6).size(), 8u);
    EXPECT_GE(la.Capture().Changes(kStrb).size(), 2u);  // PIOC cleared, then INVB set
    la.View()->SetCyclesPerPixel(16);
    la.View()->ShowStart();
    la.View()->SetCursors(la.Capture().Changes(kPA6)[1], la.Capture().Changes(kPA6)[3]);
    if (qEnvironmentVariableIsSet("VELMORA_GRAB_DIR"))
        la.grab().save(qEnvironmentVariable("VELMORA_GRAB_DIR") +
                       QStringLiteral("/logic-analyzer.png"));
}

}  // namespace

namespace {

// The worker runs the machine while the window copies the changes out a frame
// at a time: the stamps stay exact.
TEST(LogicAnalyzerThreads, RecordsWhileRunningOnTheWorker) {
    auto doc = std::make_unique<CVelmoraDoc>();
    {
        CMachineGate::Access access(doc->gate);
        ASSERT_TRUE(
            LoadFlow::Load(access.Board(), 3, 0x8000, VELMORA_PROGRAM_DIR "/pins_square.s19"));
    }
    auto la = std::make_unique<CLogicAnalyzerDialog>(doc->gate);
    la->SetSignals(Bit(kPA6));
    la->Show(true);
    doc->StartRun();
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 300 || la->Capture().Changes(kPA6).size() < 50) {
        QTest::qWait(20);
        la->Refresh();
        ASSERT_LT(t.elapsed(), 20000);
    }
    doc->running = 0;
    ASSERT_TRUE(doc->WaitUntilIdle(10000));
    la->Refresh();
    const auto& edges = la->Capture().Changes(kPA6);
    for (size_t i = 1; i < edges.size(); ++i)
        ASSERT_EQ(edges[i] - edges[i - 1], 1000u) << i;
    la->Show(false);
}

}  // namespace

namespace {

constexpr int kPD0 = 24, kPD1 = 25;

std::vector<std::string> Labels(const CSerialDecoder& d) {
    std::vector<std::string> out;
    for (const SSerialFrame& f : d.Frames())
        out.push_back(d.Label(f));
    return out;
}

// A real program sends "Hi", a break and a carriage return at 9615 baud; the
// far end answers "ok". Both lines are decoded from the recorded levels, each
// frame at the cycle its start bit began.
TEST(LogicAnalyzerSerial, DecodesTheFramesOnTxdAndRxd) {
    CHc11Board board;
    CMachineGate gate{board};
    LoadFlow::InitialSetup(board);
    ASSERT_TRUE(LoadFlow::Load(board, 3, 0x8000, VELMORA_PROGRAM_DIR "/logic_serial.s19"));
    CLogicAnalyzerDialog la(gate);
    la.SetSignals(Bit(kPA6) | Bit(kPD0) | Bit(kPD1) | Bit(kStrb));
    la.Show(true);
    auto runTo = [&](uint32_t cycles) {
        while (board.cpu.cycleCount < cycles) {
            board.cpu.Step();
            if (board.cpu.cycleCount % 4096 < 8) la.Refresh();  // frames split across refreshes
        }
        la.Refresh();
    };
    runTo(16000);
    const CSerialDecoder& tx = la.SerialFrames(CLogicAnalyzerDialog::kTxd);
    EXPECT_EQ(Labels(tx), (std::vector<std::string>{"48 'H'", "69 'i'", "break", "0D"}));
    ASSERT_EQ(tx.Frames().size(), 4u);
    const uint32_t bit = board.cpu.Unit<CSci>().BitTime();
    ASSERT_EQ(bit, 208u);
    const SSerialFrame& h = tx.Frames()[0];
    EXPECT_EQ(h.end - h.start, 10 * bit);
    EXPECT_EQ(tx.Frames()[1].start, h.end);  // back to back
    EXPECT_EQ(la.Capture().LevelAt(kPD1, h.start - 1), 1);
    EXPECT_EQ(la.Capture().LevelAt(kPD1, h.start), 0);
    EXPECT_FALSE(h.framingError);
    // The break: one frame, however long, up to where the line rose again.
    EXPECT_TRUE(tx.Frames()[2].framingError);
    EXPECT_EQ(tx.Frames()[2].end, tx.Frames()[3].start - bit);  // a high bit, then CR
    EXPECT_FALSE(tx.Frames()[3].framingError);
    // A two-cycle STRB pulse for each PORTCL write, and PA6 all the while.
    const auto& strb = la.Capture().Changes(kStrb);
    ASSERT_GE(strb.size(), 4u);
    EXPECT_EQ(strb[strb.size() - 1] - strb[strb.size() - 2], 2u);
    EXPECT_GE(la.Capture().Changes(kPA6).size(), 14u);

    const uint8_t answer[] = {'o', 'k'};
    {
        CMachineGate::Access access(gate);
        board.cpu.Unit<CSci>().QueueInput(answer, 2, CSci::Pacing::Unpaced);
    }
    runTo(24000);
    EXPECT_EQ(Labels(la.SerialFrames(CLogicAnalyzerDialog::kRxd)),
              (std::vector<std::string>{"6F 'o'", "6B 'k'"}));

    if (qEnvironmentVariableIsSet("VELMORA_GRAB_DIR")) {
        la.resize(1100, 330);
        la.View()->SetCyclesPerPixel(21);
        la.View()->ShowStart();
        la.View()->Pan(2000 / 21.0);
        la.View()->SetCursors(h.start, h.end);
        la.grab().save(qEnvironmentVariable("VELMORA_GRAB_DIR") +
                       QStringLiteral("/logic-analyzer-serial.png"));
    }
}

// The decoder alone on hand-made lines, 10 cycles a bit: what it finds, and
// that a frame is decoded only once the capture has its stop bit (a break
// shows while it goes on).
TEST(SerialDecoder, FindsFramesErrorsAndGlitches) {
    struct SCase {
        const char* name;
        int dataBits;
        std::vector<uint64_t> edges;  // from high, alternating, starting at 100
        uint64_t end;
        std::vector<std::string> labels;
    };
    const std::vector<SCase> cases = {
        // 'A' = 0x41: start, 1, 0 x5, 1, 0, stop.
        {"byte", 8, {100, 110, 120, 170, 180, 190}, 400, {"41 'A'"}},
        {"stop bit low", 8, {100, 110, 120, 170, 180, 230}, 400, {"41 'A' FE"}},
        {"break", 8, {100, 400}, 500, {"break"}},
        {"break still going", 8, {100}, 300, {"break"}},
        {"start bit too short", 8, {100, 103}, 400, {}},
        {"not yet ended", 8, {100, 110, 120, 170, 180, 190}, 190, {}},
        // Nine bits: 0x141, the ninth bit set (the stop bit follows it high).
        {"nine bits", 9, {100, 110, 120, 170, 180, 190}, 400, {"141 'A'"}},
        {"two frames",
         8,
         {100, 110, 120, 170, 180, 190, 200, 210, 220, 270, 280, 290},
         600,
         {"41 'A'", "41 'A'"}},
    };
    for (const SCase& c : cases) {
        CLogicCapture capture;
        std::array<uint8_t, CLogicCapture::kSignals> levels{};
        levels[kPD1] = 1;
        capture.Reset(Bit(kPD1), levels, 0, 1000);
        std::vector<SLogicEvent> events;
        uint8_t level = 1;
        for (uint64_t e : c.edges)
            events.push_back({e, uint8_t(kPD1), level ^= 1});
        capture.Append(events, c.end);
        CSerialDecoder d;
        d.SetFormat(10, c.dataBits);
        d.Update(capture, kPD1);
        EXPECT_EQ(Labels(d), c.labels) << c.name;
        if (c.end < 400) {
            capture.Append({}, 400);  // the rest of the frame comes
            d.Update(capture, kPD1);
            ASSERT_EQ(Labels(d).size(), 1u) << c.name;
            EXPECT_EQ(d.Frames()[0].end, c.edges.size() > 1 ? 200u : 400u) << c.name;
        }
    }
}

}  // namespace
