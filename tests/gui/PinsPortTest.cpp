// SPDX-License-Identifier: GPL-3.0-or-later
// The port windows: lamps, value box, polarity, clicks that set pins, and
// the observer that follows the port only while the window is shown.
#include <gtest/gtest.h>

#include <QFontMetricsF>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QElapsedTimer>
#include <QTest>
#include <atomic>
#include <cstdlib>
#include <thread>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "core/MachineGate.h"
#include "ui/pins/PortDialog.h"

namespace {

constexpr uint16_t kPortB = 0x1004;
constexpr uint16_t kPortC = 0x1003;
constexpr uint16_t kDdrc = 0x1007;
constexpr uint16_t kTctl1 = 0x1020;
constexpr uint16_t kTctl2 = 0x1021;
constexpr uint16_t kTflg1 = 0x1023;

// Lets the event loop run until `done` holds or twenty seconds have passed
// (the worker runs at idle priority and may wait long on a busy machine).
template <class F>
bool WaitUntil(F done) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    return done();
}

class PortWindowTest : public ::testing::Test {
protected:
    void SetUp() override { LoadFlow::InitialSetup(board); }
    CHc11Cpu& cpu() { return board.cpu; }
    void Click(CPortDialog& w, int pin) { QTest::mouseClick(w.PinButton(pin), Qt::LeftButton); }

    CHc11Board board;
    CMachineGate gate{board};
};

TEST_F(PortWindowTest, StartsHiddenWithEmptyValueAndNoObserver) {
    CPortDialog w(4, "Port E", gate);
    EXPECT_EQ(w.windowTitle(), "Port E");
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.IsShown());
    EXPECT_EQ(w.ValueText(), "");
    EXPECT_EQ(cpu().io.portE.Observer(), nullptr);
    EXPECT_EQ(w.PolarityButton()->text(), "Active High");
    EXPECT_EQ(w.CloseButton()->text(), "Close");
    EXPECT_FALSE(w.CloseButton()->isDefault()) << "Enter does not close the window";
}

TEST_F(PortWindowTest, ClickingInputPinOfPortETogglesItAndTheValueFollows) {
    CPortDialog w(4, "Port E", gate);
    w.Show(true);
    EXPECT_EQ(w.ValueText(), "0x0");
    Click(w, 4);
    EXPECT_EQ(cpu().io.portE.PinLevel(4), 1);
    EXPECT_EQ(w.ValueText(), "0x10");
    EXPECT_TRUE(w.LampLit(4));
    EXPECT_FALSE(w.LampLit(3));
    Click(w, 7);
    Click(w, 0);
    EXPECT_EQ(w.ValueText(), "0x91");
    Click(w, 4);
    EXPECT_EQ(w.ValueText(), "0x81");
    EXPECT_FALSE(w.LampLit(4));
}

TEST_F(PortWindowTest, ValueBoxUsesUpperCaseHexWithoutLeadingZeros) {
    CPortDialog w(1, "Port B", gate);
    w.Show(true);
    for (auto [value, text] : {std::pair<uint8_t, const char*>{0x00, "0x0"},
                               {0x05, "0x5"},
                               {0x5A, "0x5A"},
                               {0xFF, "0xFF"}}) {
        cpu().memory.Write(kPortB, value);
        w.PortChanged(value);         // as the port does; painted at the next frame
        const char* expected = text;  // Clang 14 cannot capture a structured binding
        EXPECT_TRUE(WaitUntil([&] { return w.ValueText() == expected; }))
            << w.ValueText().toStdString();
    }
}

TEST_F(PortWindowTest, ClickingOutputPinOfPortBChangesNothingButRedraws) {
    cpu().memory.Write(kPortB, 0x5A);
    CPortDialog w(1, "Port B", gate);
    w.Show(true);
    ASSERT_EQ(w.ValueText(), "0x5A");
    for (int pin = 0; pin < 8; ++pin) {
        const int before = w.RedrawCount();
        Click(w, pin);
        EXPECT_EQ(cpu().io.portB.Read(), 0x5A);
        EXPECT_EQ(w.ValueText(), "0x5A");
        EXPECT_GT(w.RedrawCount(), before);
    }
}

TEST_F(PortWindowTest, PortAPins3To6NeverChangeWhateverTheirKind) {
    CPortDialog w(0, "Port A", gate);
    w.Show(true);
    // TCTL1 = 0 leaves PA3-PA6 Output; 0x55 gives each an output compare
    // action, which makes them Dedicated.
    for (uint8_t tctl1 : {uint8_t(0x00), uint8_t(0x55)}) {
        cpu().memory.Write(kTctl1, tctl1);
        for (int pin = 3; pin <= 6; ++pin) {
            const uint8_t before = cpu().io.portA.Read();
            Click(w, pin);
            Click(w, pin);
            Click(w, pin);
            EXPECT_EQ(cpu().io.portA.Read(), before) << "PA" << pin << " TCTL1 " << int(tctl1);
        }
    }
}

TEST_F(PortWindowTest, ClickingPA0WithRisingEdgeCaptureSetsIC3F) {
    CPortDialog w(0, "Port A", gate);
    w.Show(true);
    cpu().memory.Write(kTctl2, 0x01);  // EDG3B:EDG3A = 01: capture on rising edges
    cpu().memory.Write(kTflg1, 0xFF);
    ASSERT_EQ(cpu().memory.Read(kTflg1) & 0x01, 0);
    Click(w, 0);  // 0 -> 1
    EXPECT_EQ(cpu().memory.Read(kTflg1) & 0x01, 0x01);
    EXPECT_EQ(w.ValueText(), "0x1");
    cpu().memory.Write(kTflg1, 0x01);
    Click(w, 0);  // 1 -> 0: a falling edge is not captured
    EXPECT_EQ(cpu().memory.Read(kTflg1) & 0x01, 0);
}

// With the serial receiver on, PD0 is its RxD line: a click drives the line,
// the lamp shows it, and the receiver hears it (held low for a frame time
// and more, a break: RDRF and FE with 0x00).
TEST_F(PortWindowTest, ClickingPd0DrivesTheSerialReceiversLine) {
    CPortDialog w(3, "Port D", gate);
    w.Show(true);
    cpu().memory.Write(0x102B, 0x30);  // BAUD: 9615 baud, 2080 cycles a frame
    cpu().memory.Write(0x102D, 0x04);  // SCCR2: RE
    EXPECT_EQ(cpu().io.portD.PinLevel(0), 1) << "the idle line is high";
    cpu().cycleCount += 100;  // long enough for the receiver to see it so
    Click(w, 0);
    EXPECT_EQ(cpu().io.portD.PinLevel(0), 0);
    EXPECT_FALSE(w.LampLit(0));
    cpu().cycleCount += 3000;
    cpu().events.SyncIfDue();
    Click(w, 0);
    EXPECT_TRUE(w.LampLit(0));
    EXPECT_EQ(cpu().memory.Read(0x102E) & 0x22, 0x22);  // SCSR: RDRF, FE
    EXPECT_EQ(cpu().memory.Read(0x102F), 0x00);
}

TEST_F(PortWindowTest, ActiveLowLightsTheLampsOfZeroBits) {
    CPortDialog w(4, "Port E", gate);
    w.Show(true);
    QTest::mouseClick(w.PolarityButton(), Qt::LeftButton);
    EXPECT_EQ(w.PolarityButton()->text(), "Active Low");
    EXPECT_TRUE(w.PolarityButton()->isChecked());
    EXPECT_EQ(w.ValueText(), "0x0");
    for (int n = 0; n < 8; ++n)
        EXPECT_TRUE(w.LampLit(n)) << n;
    Click(w, 2);
    EXPECT_EQ(w.ValueText(), "0x4");
    EXPECT_FALSE(w.LampLit(2));
    EXPECT_TRUE(w.LampLit(1));
    QTest::mouseClick(w.PolarityButton(), Qt::LeftButton);
    EXPECT_EQ(w.PolarityButton()->text(), "Active High");
    EXPECT_TRUE(w.LampLit(2));
    EXPECT_FALSE(w.LampLit(1));
}

TEST_F(PortWindowTest, ShowsChangesMadeWhileHiddenWhenShownAgain) {
    cpu().memory.Write(kDdrc, 0xFF);
    CPortDialog w(2, "Port C", gate);
    w.Show(true);
    QTest::mouseClick(w.PolarityButton(), Qt::LeftButton);
    QTest::mouseClick(w.CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(w.isVisible());
    EXPECT_FALSE(w.IsShown());
    EXPECT_EQ(cpu().io.portC.Observer(), nullptr);

    cpu().memory.Write(kPortC, 0x81);
    QCoreApplication::processEvents();
    EXPECT_EQ(w.ValueText(), "0x0");  // not followed while hidden

    w.Show(true);
    EXPECT_EQ(cpu().io.portC.Observer(), &w);
    EXPECT_EQ(w.ValueText(), "0x81");
    EXPECT_EQ(w.PolarityButton()->text(), "Active Low");  // survives hiding
    EXPECT_FALSE(w.LampLit(0));
    EXPECT_TRUE(w.LampLit(1));
}

TEST_F(PortWindowTest, EscapeAndWindowCloseHideAndDetachLikeClose) {
    CPortDialog w(4, "Port E", gate);
    w.Show(true);
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_FALSE(w.IsShown());
    EXPECT_EQ(cpu().io.portE.Observer(), nullptr);
    w.Show(true);
    w.close();
    EXPECT_FALSE(w.IsShown());
    EXPECT_EQ(cpu().io.portE.Observer(), nullptr);
}

TEST_F(PortWindowTest, PinNumbersSitUnderTheirLamps) {
    CPortDialog w(4, "Port E", gate);
    w.Show(true);
    QLabel* numbers = w.PinNumbers();
    const QString text = numbers->text();
    EXPECT_EQ(text, "   7        6        5        4        3        2        1        0");
    const QFontMetricsF metrics(numbers->font());
    for (int n = 0; n < 8; ++n) {
        const int index = text.indexOf(QChar('0' + n));
        const qreal digitCentre = numbers->x() + numbers->contentsRect().x() +
                                  metrics.horizontalAdvance(text.left(index)) +
                                  metrics.horizontalAdvance(text.at(index)) / 2;
        const QRect b = w.PinButton(n)->geometry();
        EXPECT_NEAR(digitCentre, b.center().x(), 2.0) << "pin " << n;
    }
    EXPECT_LT(w.PinButton(7)->x(), w.PinButton(0)->x());
}

// A worker thread that writes the port as fast as it can: the window paints
// at most about once a frame, and shows the final value when the writes end.
TEST_F(PortWindowTest, WritesFromAnotherThreadAreCoalesced) {
    CPortDialog w(1, "Port B", gate);
    w.Show(true);
    const int before = w.RedrawCount();
    std::atomic<bool> done{false};
    constexpr int kWrites = 2000000;
    std::thread worker([&] {
        gate.WorkerEnter();
        for (int i = 1; i <= kWrites; ++i) {
            cpu().memory.Write(kPortB, uint8_t(i * 7));
            if ((i & 1023) == 0 && gate.Wanted()) gate.WorkerYield();
        }
        gate.WorkerLeave();
        done = true;
    });
    QElapsedTimer clock;
    clock.start();
    while (!done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    worker.join();
    const qint64 ms = clock.elapsed();
    const QString last = "0x" + QString::number(uint8_t(kWrites * 7), 16).toUpper();
    EXPECT_TRUE(WaitUntil([&] { return w.ValueText() == last; })) << w.ValueText().toStdString();
    const int paints = w.RedrawCount() - before;
    EXPECT_GE(paints, 1);
    EXPECT_LE(paints, ms / 10 + 4) << "over " << ms << " ms";
}

}  // namespace

namespace {

// Port C's window drives STRA: a click toggles it, the rising edge (PIOC's
// EGA after reset) sets STAF and latches port C, and the window shows the
// lamp and PORTCL.
TEST_F(PortWindowTest, PortCWindowDrivesStraAndShowsTheLatch) {
    CPortDialog w(2, "Port C", gate);
    w.AddStrobeA();
    w.Show(true);
    ASSERT_NE(w.StraButton(), nullptr);
    EXPECT_EQ(w.LatchText(), "0x0");
    cpu().io.portC.SetPin(1, 1);
    cpu().io.portC.SetPin(5, 1);
    QTest::mouseClick(w.StraButton(), Qt::LeftButton);
    EXPECT_EQ(cpu().parallelIo.StraLevel(), 1);
    EXPECT_EQ(cpu().io.pioc.value & 0x80, 0x80);
    EXPECT_EQ(w.LatchText(), "0x22");
    cpu().io.portC.SetPin(5, 0);
    QTest::mouseClick(w.StraButton(), Qt::LeftButton);  // falling: nothing latched
    EXPECT_EQ(cpu().parallelIo.StraLevel(), 0);
    EXPECT_EQ(w.LatchText(), "0x22");
    if (const char* dir = std::getenv("VELMORA_GRAB_DIR")) {
        QTest::mouseClick(w.StraButton(), Qt::LeftButton);
        WaitUntil([&] { return w.ValueText() == "0x2"; });
        w.grab().save(QString::fromLocal8Bit(dir) + "/port_c_stra.png");
    }
    w.Show(false);
}

}  // namespace
