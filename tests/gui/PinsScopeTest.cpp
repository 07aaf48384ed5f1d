// SPDX-License-Identifier: GPL-3.0-or-later
// The pin scope and "Choose The Pin": attaching, the trace and its wrap, the
// window-size slider and the period, frequency and duty-cycle figures.
#include <gtest/gtest.h>

#include <QApplication>
#include <QButtonGroup>
#include <QElapsedTimer>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QTimer>
#include <functional>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "core/MachineGate.h"
#include "ui/pins/ChoosePinDialog.h"
#include "ui/pins/PinScopeDialog.h"

namespace {

constexpr uint16_t kPortC = 0x1003;
constexpr uint16_t kDdrc = 0x1007;
const QRgb kGreen = qRgb(80, 255, 63) & 0xFFFFFF;
const QRgb kBlack = qRgb(0, 0, 0) & 0xFFFFFF;

class PinScopeTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadFlow::InitialSetup(board);
        cpu().memory.Write(kDdrc, 0xFF);
    }
    CHc11Cpu& cpu() { return board.cpu; }
    // Port C pin 0 set to `level` by a CPU write, `cycles` after the last.
    void WritePC0(uint8_t level, uint32_t cycles) {
        cpu().cycleCount += cycles;
        cpu().memory.Write(kPortC, level);
    }
    QRgb Pixel(int x, int y) { return scope.Trace().Image().pixel(x, y) & 0xFFFFFF; }

    CHc11Board board;
    CMachineGate gate{board};
    CPinScopeDialog scope{gate};
};

// Runs `act` on the modal dialog as soon as it is open.
void WhenModalOpens(std::function<void(CChoosePinDialog&)> act) {
    QTimer::singleShot(0, [act] {
        auto* d = qobject_cast<CChoosePinDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(d, nullptr);
        act(*d);
    });
}

TEST_F(PinScopeTest, StartsHiddenAndUnattachedWithTheSliderAtAQuarter) {
    EXPECT_EQ(scope.windowTitle(), "Pin Scope (beta version)");
    EXPECT_FALSE(scope.isVisible());
    EXPECT_FALSE(scope.IsAttached());
    EXPECT_EQ(scope.AttachButton()->text(), "Attach");
    EXPECT_EQ(scope.PinLabelText(), "");
    QSlider* s = scope.WindowSlider();
    EXPECT_EQ(s->minimum(), 0);
    EXPECT_EQ(s->maximum(), 10000);
    EXPECT_EQ(s->tickInterval(), 1000);
    EXPECT_EQ(s->value(), 2500);
    EXPECT_EQ(scope.WindowSizeText(), "");
    EXPECT_EQ(scope.Trace().Image().size(),
              QSize(CPinScopeDialog::kAreaWidth, CPinScopeDialog::kAreaHeight));
}

TEST_F(PinScopeTest, WindowSizeFollowsTheSliderAtTheNextSample) {
    scope.Show(true);
    scope.Attach(2, 0);
    EXPECT_EQ(scope.PinLabelText(), "PORTC pin 0");
    for (auto [pos, text] : {std::pair<int, const char*>{2500, "250.0k clocks"},
                             {10000, "1000.0k clocks"},
                             {0, "0.0k clocks"},
                             {5000, "500.0k clocks"}}) {
        scope.WindowSlider()->setValue(pos);
        WritePC0(0, 10);
        scope.Refresh();
        EXPECT_EQ(scope.WindowSizeText(), text) << pos;
    }
    // The slider alone changes nothing until a sample is taken.
    scope.WindowSlider()->setValue(2500);
    scope.Refresh();
    EXPECT_EQ(scope.WindowSizeText(), "500.0k clocks");
}

// A trace at 250k clocks over 300 pixels: 100000 cycles are 120 pixels.
TEST_F(PinScopeTest, TraceDrawsLevelsAndEdgesAndWrapsAtTheRightEdge) {
    scope.Show(true);
    scope.Attach(2, 0);
    const CScopeTrace& t = scope.Trace();
    const int y0 = t.Y(0), y1 = t.Y(1);
    EXPECT_EQ(y0, CPinScopeDialog::kAreaHeight - 15);
    EXPECT_EQ(y1, CPinScopeDialog::kAreaHeight - 65);

    WritePC0(1, 100000);  // low from 0 to 119, then the rising edge
    WritePC0(0, 100000);  // high to 239, then the falling edge
    scope.Refresh();
    EXPECT_NEAR(scope.Sweep().TraceX(), 240, 0.01);
    EXPECT_EQ(Pixel(60, y0), kGreen);
    EXPECT_EQ(Pixel(60, y1), kBlack);
    EXPECT_EQ(Pixel(119, (y0 + y1) / 2), kGreen);  // rising edge
    EXPECT_EQ(Pixel(180, y1), kGreen);
    EXPECT_EQ(Pixel(180, y0), kBlack);
    EXPECT_EQ(Pixel(239, (y0 + y1) / 2), kGreen);  // falling edge

    WritePC0(1, 100000);  // would end at 360: the low level runs to the edge
    scope.Refresh();
    EXPECT_EQ(scope.Sweep().TraceX(), 0);
    EXPECT_EQ(Pixel(299, y0), kGreen);
    EXPECT_EQ(Pixel(270, y0), kGreen);
    EXPECT_EQ(Pixel(299, y1), kBlack);
    for (int y = y1; y < y0; ++y)
        ASSERT_EQ(Pixel(299, y), kBlack) << y;  // no edge drawn

    WritePC0(0, 50000);  // the high level from the left edge to 60
    scope.Refresh();
    EXPECT_NEAR(scope.Sweep().TraceX(), 60, 0.01);
    EXPECT_EQ(Pixel(30, y1), kGreen);
    EXPECT_EQ(Pixel(30, y0), kBlack);  // the old sweep's low level was cleared
}

TEST_F(PinScopeTest, SamplesShorterThanAPixelAreDroppedFromTheTrace) {
    scope.Show(true);
    scope.Attach(2, 0);
    for (int i = 0; i < 100; ++i)
        WritePC0(uint8_t(i & 1), 100);  // 0.12 px each
    scope.Refresh();
    EXPECT_EQ(scope.Sweep().TraceX(), 0);
    // The figures are measured all the same.
    EXPECT_EQ(scope.PeriodText(), "0.0001s");
    EXPECT_EQ(scope.FreqText(), "10000.000Hz");
    EXPECT_EQ(scope.DutyText(), "50.00%");
}

TEST_F(PinScopeTest, FiguresStayEmptyUntilAFullPeriodHasBeenSeen) {
    cpu().memory.Write(kPortC, 0x01);  // the pin is high when the scope attaches
    scope.Show(true);
    scope.Attach(2, 0);
    const auto figures = [&] {
        scope.Refresh();
        return (scope.PeriodText() + "|" + scope.FreqText() + "|" + scope.DutyText()).toStdString();
    };
    WritePC0(1, 100);  // still high: no edge
    EXPECT_EQ(figures(), "||");
    WritePC0(0, 300);  // falling
    EXPECT_EQ(figures(), "||");
    WritePC0(1, 700);  // first rising edge
    EXPECT_EQ(figures(), "||");
    WritePC0(0, 500);  // high for 500
    EXPECT_EQ(figures(), "||");
    WritePC0(1, 1500);  // second rising edge: a period of 2000
    EXPECT_EQ(figures(), "0.0010s|1000.000Hz|25.00%");
    WritePC0(0, 1000);
    WritePC0(1, 3000);  // 4000 cycles, high for 1000
    EXPECT_EQ(figures(), "0.0020s|500.000Hz|25.00%");

    // Attaching again starts afresh.
    scope.Attach(2, 0);
    EXPECT_EQ(figures(), "||");
}

TEST_F(PinScopeTest, SquareWaveFromOutputCompareGivesItsFigures) {
    ASSERT_TRUE(LoadFlow::Load(board, 3, 0x8000, VELMORA_PROGRAM_DIR "/pins_square.s19"));
    scope.Show(true);
    scope.Attach(0, 6);
    EXPECT_EQ(scope.PinLabelText(), "PORTA pin 6");
    int edges = 0;
    uint8_t level = cpu().io.portA.PinLevel(6);
    while (edges < 3 && cpu().cycleCount < 20000) {
        cpu().Step();
        if (cpu().io.portA.PinLevel(6) != level) {
            level = cpu().io.portA.PinLevel(6);
            ++edges;
            scope.Refresh();
            if (edges < 3) {
                EXPECT_EQ(scope.PeriodText(), "") << "edge " << edges;
            }
        }
    }
    ASSERT_EQ(edges, 3);  // rise, fall, rise
    EXPECT_EQ(scope.PeriodText(), "0.0010s");
    EXPECT_EQ(scope.FreqText(), "1000.000Hz");
    EXPECT_EQ(scope.DutyText(), "50.00%");
    while (cpu().cycleCount < 200000)
        cpu().Step();
    scope.Refresh();
    EXPECT_EQ(scope.PeriodText(), "0.0010s");
    EXPECT_EQ(scope.FreqText(), "1000.000Hz");
    EXPECT_EQ(scope.DutyText(), "50.00%");
    EXPECT_EQ(scope.WindowSizeText(), "250.0k clocks");
    EXPECT_EQ(scope.DroppedSteps(), 0u);
}

TEST_F(PinScopeTest, CancelInChooseThePinLeavesTheScopeAsItWas) {
    scope.Show(true);
    const QImage before = scope.Trace().Image().copy();
    bool sawDefaults = false;
    WhenModalOpens([&](CChoosePinDialog& d) {
        EXPECT_EQ(d.windowTitle(), "Choose The Pin");
        sawDefaults = d.PortIndex() == 0 && d.PinIndex() == 0;
        d.PortGroup()->button(3)->click();
        QTest::mouseClick(d.CancelButton(), Qt::LeftButton);
    });
    QTest::mouseClick(scope.AttachButton(), Qt::LeftButton);
    EXPECT_TRUE(sawDefaults);
    EXPECT_FALSE(scope.IsAttached());
    EXPECT_EQ(scope.AttachButton()->text(), "Attach");
    EXPECT_EQ(scope.PinLabelText(), "");
    EXPECT_EQ(scope.Trace().Image(), before);
    for (int pin = 0; pin < 8; ++pin)
        EXPECT_EQ(cpu().io.portD.PinObserver(pin), nullptr);
}

TEST_F(PinScopeTest, OkInChooseThePinAttachesAndTheDialogStartsAfreshEachTime) {
    scope.Show(true);
    WhenModalOpens([](CChoosePinDialog& d) {
        d.PortGroup()->button(2)->click();
        d.PinGroup()->button(5)->click();
        QTest::mouseClick(d.OkButton(), Qt::LeftButton);
    });
    QTest::mouseClick(scope.AttachButton(), Qt::LeftButton);
    EXPECT_TRUE(scope.IsAttached());
    EXPECT_EQ(cpu().io.portC.PinObserver(5), &scope);
    EXPECT_EQ(scope.PinLabelText(), "PORTC pin 5");
    EXPECT_EQ(scope.AttachButton()->text(), "Unattach");

    QTest::mouseClick(scope.AttachButton(), Qt::LeftButton);  // detaches
    EXPECT_FALSE(scope.IsAttached());
    EXPECT_EQ(cpu().io.portC.PinObserver(5), nullptr);
    EXPECT_EQ(scope.PinLabelText(), "Unattached");
    EXPECT_EQ(scope.AttachButton()->text(), "Attach");

    WhenModalOpens([](CChoosePinDialog& d) {
        EXPECT_TRUE(d.PortGroup()->button(0)->isChecked());
        EXPECT_TRUE(d.PinGroup()->button(0)->isChecked());
        EXPECT_EQ(d.PortGroup()->buttons().size(), 4);  // no port E
        QTest::keyClick(&d, Qt::Key_Return);            // OK is the default
    });
    QTest::mouseClick(scope.AttachButton(), Qt::LeftButton);
    EXPECT_EQ(cpu().io.portA.PinObserver(0), &scope);
    EXPECT_EQ(scope.PinLabelText(), "PORTA pin 0");
}

TEST_F(PinScopeTest, ReattachingClearsTheAreaAndMovesTheTraceOnFromWhereItEnded) {
    scope.Show(true);
    scope.Attach(2, 0);
    WritePC0(1, 100000);
    scope.Refresh();
    const double x = scope.Sweep().TraceX();
    ASSERT_GT(x, 100);
    scope.Detach();
    EXPECT_EQ(cpu().io.portC.PinObserver(0), nullptr);
    WritePC0(0, 100000);  // not observed
    scope.Refresh();
    EXPECT_EQ(scope.Sweep().TraceX(), x);

    scope.Attach(2, 1);
    EXPECT_EQ(cpu().io.portC.PinObserver(1), &scope);
    EXPECT_EQ(cpu().io.portC.PinObserver(0), nullptr);
    const QImage& image = scope.Trace().Image();
    for (int y = 0; y < image.height(); ++y)
        for (int xx = 0; xx < image.width(); ++xx)
            ASSERT_EQ(image.pixel(xx, y) & 0xFFFFFF, kBlack);
    // The time between attaching and the next sample is measured from the
    // moment of attaching.
    cpu().cycleCount += 50000;
    cpu().memory.Write(kPortC, 0x02);
    scope.Refresh();
    EXPECT_NEAR(scope.Sweep().TraceX(), x + 60, 0.01);
}

TEST_F(PinScopeTest, CloseHidesAndDetaches) {
    scope.Show(true);
    scope.Attach(1, 3);
    EXPECT_EQ(cpu().io.portB.PinObserver(3), &scope);
    QTest::mouseClick(scope.CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(scope.isVisible());
    EXPECT_FALSE(scope.IsShown());
    EXPECT_FALSE(scope.IsAttached());
    EXPECT_EQ(cpu().io.portB.PinObserver(3), nullptr);
    EXPECT_EQ(scope.AttachButton()->text(), "Attach");
    EXPECT_EQ(scope.PinLabelText(), "Unattached");
}

TEST_F(PinScopeTest, ClicksOnAnInputPinAtTheSameCycleGiveAPeriodOfZero) {
    scope.Show(true);
    scope.Attach(0, 0);  // PA0, an input
    for (int i = 0; i < 4; ++i)
        cpu().io.portA.SetPin(0, uint8_t(i & 1) ^ 1);
    scope.Refresh();
    EXPECT_EQ(scope.PeriodText(), "0.0000s");
    EXPECT_EQ(scope.FreqText(), "");  // never divided by a period of 0
    EXPECT_EQ(scope.DutyText(), "");
}

}  // namespace
