// SPDX-License-Identifier: GPL-3.0-or-later
// The document and its worker: runs to the breakpoint, stopping by RUN, the
// refusals while running, the IRQ and XIRQ lines during a run, and how long
// the user-interface thread waits at the gate.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <thread>
#include <vector>

#include "app/Hc11View.h"
#include "app/VelmoraDoc.h"
#include "AppFixture.h"
#include "core/Guarded.h"

using namespace apptest;

namespace {

// A document with its panel, loaded with one of the test programs on
// "Rug Warrior Expanded" from 0x8000.
class DocRun : public ::testing::Test {
protected:
    void Open(const char* program) {
        answer.Install(doc);
        view.InitialUpdate();
        ASSERT_TRUE(doc.OpenDocument(Program(program)));
        ASSERT_EQ(Cpu(doc).PC, kCountStart);
    }
    void SetBreakpoint(const QString& text) {
        view.BreakpointEdit()->clear();
        QTest::keyClicks(view.BreakpointEdit(), text);
    }
    void Run() { view.Button(CHc11View::IDC_RUN)->click(); }
    bool WaitStopped() {
        return WaitFor([this] { return !view.ShowsRunning(); });
    }

    CVelmoraDoc doc;
    CHc11View view{doc};
    ModeAnswer answer;
};

TEST_F(DocRun, RunStopsAtTheBreakpointBeforeItsInstruction) {
    Open("app_count");
    SetBreakpoint(QStringLiteral("8010"));
    Run();
    EXPECT_TRUE(view.ShowsRunning());
    EXPECT_FALSE(view.Button(CHc11View::IDC_STEP)->isEnabled());
    EXPECT_FALSE(view.BreakpointEdit()->isEnabled());
    ASSERT_TRUE(WaitStopped());
    EXPECT_EQ(Cpu(doc).PC, 0x8010);
    EXPECT_EQ(Cpu(doc).A, 0x8010 - kCountLoop);  // the INCA at 0x8010 did not run
    EXPECT_FALSE(doc.IsRunning());
    EXPECT_TRUE(view.Button(CHc11View::IDC_STEP)->isEnabled());
    EXPECT_TRUE(view.BreakpointEdit()->isEnabled());

    // PC equals the breakpoint: the run goes once round the loop.
    Run();
    ASSERT_TRUE(WaitStopped());
    EXPECT_EQ(Cpu(doc).PC, 0x8010);
    EXPECT_EQ(Cpu(doc).A, 0x8010 - kCountLoop + 31);
    EXPECT_EQ(Cpu(doc).memory.Read(kCountStarts), 1);
}

TEST_F(DocRun, RunPressedTwiceStopsWhenTheWorkerSaysSo) {
    Open("app_count");
    Run();
    Run();
    // The second press only clears the flag (the worker may not even have
    // stepped); the notification restores the panel.
    EXPECT_TRUE(view.ShowsRunning());
    EXPECT_EQ(doc.running.load(), 0);
    ASSERT_TRUE(WaitStopped());
    EXPECT_FALSE(doc.IsRunning());
    const uint16_t pc = Cpu(doc).PC;
    EXPECT_TRUE(pc >= kCountStart && pc <= 0x8023) << std::hex << pc;
}

TEST_F(DocRun, StepResetAndOpenAreRefusedUntilTheWorkerHasLeftItsLoop) {
    Open("app_count");
    Run();
    ASSERT_TRUE(WaitFor([this] { return ReadByte(doc, kCountStarts) == 1; }));
    doc.StepOnce();
    view.Button(CHc11View::IDC_RESET)->click();
    EXPECT_FALSE(doc.OpenDocument(Program("app_irq")));
    EXPECT_EQ(answer.asked, 1);
    Run();
    ASSERT_TRUE(WaitStopped());
    EXPECT_EQ(Cpu(doc).memory.Read(kCountStarts), 1);    // never reset
    EXPECT_EQ(Cpu(doc).memory.Read(kCountStart), 0x7C);  // still app_count

    // Stopped: the same commands work.
    const uint32_t cycles = Cpu(doc).cycleCount;
    view.Button(CHc11View::IDC_STEP)->click();
    EXPECT_GT(Cpu(doc).cycleCount, cycles);
    view.Button(CHc11View::IDC_RESET)->click();
    EXPECT_EQ(Cpu(doc).PC, kCountStart);
}

TEST_F(DocRun, IrqAndXirqButtonsReachARunningProgram) {
    Open("app_irq");
    Run();
    QPushButton* xirq = view.Button(CHc11View::IDC_XIRQ);
    QPushButton* irq = view.Button(CHc11View::IDC_IRQ);
    // XIRQ is level-sensitive: held low it interrupts again and again.
    xirq->click();
    EXPECT_TRUE(xirq->isChecked());
    ASSERT_TRUE(WaitFor([this] { return ReadByte(doc, kXirqCount) >= 3; }));
    xirq->click();
    EXPECT_FALSE(xirq->isChecked());
    // A handler entered just before the release still counts; after it the
    // program idles.
    ASSERT_TRUE(WaitFor([this] { return ReadPc(doc) == kIrqIdle; }));
    const uint8_t xcount = ReadByte(doc, kXirqCount);
    QTest::qSleep(20);
    EXPECT_EQ(ReadByte(doc, kXirqCount), xcount);

    // IRQ with IRQE: one interrupt for each press.
    for (int press = 1; press <= 3; ++press) {
        irq->click();
        ASSERT_TRUE(WaitFor([&] { return ReadByte(doc, kIrqCount) == press; }));
        irq->click();
    }
    QTest::qSleep(20);
    EXPECT_EQ(ReadByte(doc, kIrqCount), 3);
    Run();
    ASSERT_TRUE(WaitStopped());
}

TEST_F(DocRun, GateWaitsStayShortDuringARun) {
    Open("app_count");
    Run();
    QElapsedTimer clock;
    qint64 longest = 0;
    qint64 total = 0;
    constexpr int kAccesses = 2000;
    uint8_t last = 0;
    for (int i = 0; i < kAccesses; ++i) {
        clock.start();
        {
            CMachineGate::Access access(doc.gate);
            last = access.Cpu().A;
        }
        const qint64 waited = clock.nsecsElapsed();
        longest = std::max(longest, waited);
        total += waited;
        if (i % 100 == 0) QTest::qSleep(1);  // let the worker run between bursts
    }
    (void)last;
    std::printf("gate: longest wait %.1f us, mean %.2f us over %d accesses\n", longest / 1000.0,
                total / 1000.0 / kAccesses, kAccesses);
    RecordProperty("longest_gate_wait_us", int(longest / 1000));
    // The program never ends by itself: a wait for the run to end would hang.
    EXPECT_LT(longest, qint64(1000) * 1000 * 1000);
    EXPECT_TRUE(doc.IsRunning());
    Run();
    ASSERT_TRUE(WaitStopped());
}

TEST(DocLifetime, EndsItsWorkerWhileARunIsActive) {
    auto doc = std::make_unique<CVelmoraDoc>();
    ModeAnswer answer;
    answer.Install(*doc);
    ASSERT_TRUE(doc->OpenDocument(Program("app_count")));
    doc->StartRun();
    ASSERT_TRUE(WaitFor([&] { return ReadByte(*doc, kCountStarts) == 1; }));
    doc.reset();  // must neither hang nor touch a machine that is gone
    SUCCEED();
}

TEST(DocLifetime, WithoutAViewARunEndsUnseen) {
    CVelmoraDoc doc;
    ModeAnswer answer;
    answer.Install(doc);
    ASSERT_TRUE(doc.OpenDocument(Program("app_count")));
    doc.breakpoint = 0x8008;
    doc.StartRun();
    ASSERT_TRUE(doc.WaitUntilIdle(5000));
    EXPECT_EQ(ReadPc(doc), 0x8008);
    doc.StopRun();
    EXPECT_FALSE(doc.IsRunning());
    QCoreApplication::processEvents();
}

// Without a view the document still tells whoever listens where a step or a
// stop left the machine.
TEST(DocSignals, StepAndStopTellThePc) {
    CVelmoraDoc doc;
    ModeAnswer answer;
    answer.Install(doc);
    ASSERT_TRUE(doc.OpenDocument(Program("app_count")));
    std::vector<std::pair<char, uint16_t>> told;
    QObject::connect(&doc, &CVelmoraDoc::stepped, [&](uint16_t pc) { told.emplace_back('s', pc); });
    QObject::connect(&doc, &CVelmoraDoc::stopped, [&](uint16_t pc) { told.emplace_back('t', pc); });
    doc.StepOnce();
    const uint16_t afterStep = ReadPc(doc);
    doc.breakpoint = 0x8008;
    doc.StartRun();
    ASSERT_TRUE(doc.WaitUntilIdle(5000));
    doc.StopRun();
    ASSERT_EQ(told.size(), 2u);
    EXPECT_NE(afterStep, kCountStart);
    EXPECT_EQ(told[0], std::make_pair('s', afterStep));
    EXPECT_EQ(told[1], std::make_pair('t', uint16_t(0x8008)));
}

// The gate is the user-interface thread's; the worker already holds it while
// it steps, so taking it there would deadlock. Builds with assertions stop at
// once instead.
TEST(DocGateDeathTest, TakingTheGateOnTheWorkerThreadAsserts) {
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are off in this build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(
        {
            CHc11Board board;
            CMachineGate gate{board};
            std::thread worker([&gate] {
                gate.MarkWorkerThread();
                CMachineGate::Access access(gate);
            });
            worker.join();
        },
        "worker thread takes the machine gate");
#endif
}

// The debugger's state beside the board: only with a turn of its own gate,
// or on the worker thread.
TEST(DocGateDeathTest, GuardedStateOutsideItsGateAsserts) {
    CMachineGate gate, other;
    CGuarded<int> state{gate, 7};
    EXPECT_EQ(state.Get(CMachineGate::Access(gate)), 7);
    std::thread([&] {
        gate.MarkWorkerThread();
        EXPECT_EQ(state.Worker(), 7);
    }).join();
#ifdef NDEBUG
    GTEST_SKIP() << "assertions are off in this build";
#else
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_DEATH(state.Get(CMachineGate::Access(other)), "a turn of another gate");
    EXPECT_DEATH(state.Worker(), "the worker's state on another thread");
#endif
}

}  // namespace
