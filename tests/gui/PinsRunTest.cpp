// SPDX-License-Identifier: GPL-3.0-or-later
// The pin windows during a run: the worker thread drives the pins while the
// windows follow on the user-interface thread, and clicks reach the machine
// through the gate.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <memory>
#include <string>

#include "app/VelmoraDoc.h"
#include "core/LoadFlow.h"
#include "ui/pins/CharDisplayDialog.h"
#include "ui/pins/PinScopeDialog.h"
#include "ui/pins/PortDialog.h"

namespace {

template <class F>
bool WaitUntil(F done, int ms = 20000) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

void Spin(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

class PinWindowsRunTest : public ::testing::Test {
protected:
    void SetUp() override {
        static const char* const kTitles[5] = {"Port A", "Port B", "Port C", "Port D", "Port E"};
        for (int i = 0; i < 5; ++i)
            ports[i] = std::make_unique<CPortDialog>(i, kTitles[i], doc.gate);
        scope = std::make_unique<CPinScopeDialog>(doc.gate);
        display = std::make_unique<CCharDisplayDialog>(doc.gate);
    }
    void TearDown() override { Stop(); }
    // The machine for set-up and checks; taken under the gate for a running one.
    CHc11Cpu& cpu() { return CMachineGate::Access(doc.gate).Cpu(); }
    CHc11Board& board() { return CMachineGate::Access(doc.gate).Board(); }
    void Stop() {
        doc.running = 0;
        ASSERT_TRUE(doc.WaitUntilIdle(5000));
    }
    std::string Display() {
        display->Refresh();
        std::string s;
        for (int p = 3; p >= 0; --p)
            s += char(display->CellCode(p));
        return s;
    }

    CVelmoraDoc doc;
    std::unique_ptr<CPortDialog> ports[5];
    std::unique_ptr<CPinScopeDialog> scope;
    std::unique_ptr<CCharDisplayDialog> display;
};

TEST_F(PinWindowsRunTest, WindowsFollowARunningProgram) {
    ASSERT_TRUE(LoadFlow::Load(board(), 1, 0xC000, VELMORA_PROGRAM_DIR "/pins_demo.s19"));
    for (auto& p : ports)
        p->Show(true);
    display->Show(true);
    scope->Show(true);
    scope->Attach(0, 6);
    doc.StartRun();
    ASSERT_TRUE(doc.IsRunning());

    EXPECT_TRUE(WaitUntil([&] { return Display() == "HC11"; })) << Display();
    EXPECT_TRUE(WaitUntil([&] { return scope->DutyText() == "50.00%"; }));
    EXPECT_EQ(scope->PeriodText(), "0.0010s");
    EXPECT_EQ(scope->FreqText(), "1000.000Hz");

    // A click while running goes through the gate and shows at once.
    QTest::mouseClick(ports[4]->PinButton(3), Qt::LeftButton);
    EXPECT_EQ(ports[4]->ValueText(), "0x8");
    // The program counts on PORTB: the window keeps up with it.
    const QString first = ports[1]->ValueText();
    EXPECT_TRUE(WaitUntil([&] { return ports[1]->ValueText() != first; }));
    // Hiding a window while the worker writes its port detaches it safely.
    ports[1]->Show(false);
    ports[1]->Show(true);
    EXPECT_TRUE(doc.IsRunning());

    Stop();
    uint8_t portB = 0, portC = 0;
    {
        CMachineGate::Access access(doc.gate);
        portB = access.Cpu().io.portB.Read();
        portC = access.Cpu().io.portC.Read();
    }
    const auto hex = [](uint8_t v) { return "0x" + QString::number(v, 16).toUpper(); };
    EXPECT_TRUE(WaitUntil([&] { return ports[1]->ValueText() == hex(portB); }))
        << ports[1]->ValueText().toStdString() << " " << hex(portB).toStdString();
    EXPECT_TRUE(WaitUntil([&] { return ports[2]->ValueText() == hex(portC); }));
    EXPECT_EQ(Display(), "HC11");  // INVB keeps the counter off the display
    scope->Refresh();
    EXPECT_EQ(scope->DutyText(), "50.00%");
    EXPECT_EQ(scope->DroppedSteps(), 0u);
}

// PORTB written in a tight loop with every window attached: each write
// reaches the port window, the scope (on PB0) and the display's latch, and
// the event queue still gets only about one repaint per window and frame.
TEST_F(PinWindowsRunTest, TightPortBLoopDoesNotFloodTheWindows) {
    LoadFlow::InitialSetup(board());
    // At 0xC000: CLR PIOC; loop: INCB; STAB PORTB; BRA loop.
    const uint8_t program[] = {0x7F, 0x10, 0x02, 0x5C, 0xF7, 0x10, 0x04, 0x20, 0xFA};
    for (size_t i = 0; i < sizeof program; ++i)
        cpu().memory.Write(uint16_t(0xC000 + i), program[i]);
    cpu().PC = 0xC000;
    for (auto& p : ports)
        p->Show(true);
    display->Show(true);
    scope->Show(true);
    scope->WindowSlider()->setValue(1);  // 100 cycles: every write moves the trace
    scope->Attach(1, 0);

    const int before = ports[1]->RedrawCount();
    QElapsedTimer clock;
    clock.start();
    doc.StartRun();
    Spin(300);
    // The worker runs at idle priority: give it time on a busy machine.
    const auto cycles = [&] {
        CMachineGate::Access access(doc.gate);
        return access.Cpu().cycleCount;
    };
    EXPECT_TRUE(WaitUntil([&] { return cycles() > 200000; }, 20000));
    Stop();
    const qint64 ms = clock.elapsed();
    uint8_t b = 0;
    {
        CMachineGate::Access access(doc.gate);
        b = access.Cpu().io.portB.Read();
    }
    // The windows take the last values once the stop reaches them.
    const QString last = "0x" + QString::number(b, 16).toUpper();
    const uint8_t cell = b >= 0x20 && b <= 0x5F ? b : 0x20;
    EXPECT_TRUE(WaitUntil([&] { return ports[1]->ValueText() == last; }))
        << ports[1]->ValueText().toStdString() << " for " << last.toStdString();
    EXPECT_TRUE(WaitUntil([&] { return display->CellCode(0) == cell; }))
        << int(display->CellCode(0)) << " for " << int(cell);
    const int paints = ports[1]->RedrawCount() - before;
    EXPECT_LE(paints, ms / 10 + 6) << "over " << ms << " ms";
    scope->Refresh();
    // PB0 rises every second loop: a period of 18 cycles.
    EXPECT_EQ(scope->FreqText().toStdString(), "111111.111Hz");
    EXPECT_EQ(scope->DutyText().toStdString(), "50.00%");
}

}  // namespace
