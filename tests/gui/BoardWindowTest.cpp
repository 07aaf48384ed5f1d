// SPDX-License-Identifier: GPL-3.0-or-later
// The "Board" window: the devices drawn from their state, and clicks that
// reach them through the gate. Set VELMORA_GRAB_DIR to keep a picture of it.
#include <gtest/gtest.h>

#include <QImage>
#include <QPushButton>
#include <QTest>
#include <cstdlib>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "core/MachineGate.h"
#include "devices/BoardDevices.h"
#include "ui/board/BoardDialog.h"
#include "ui/board/BoardView.h"

namespace {

SDeviceSpec Spec(std::string kind, std::string name, std::map<std::string, SDeviceSpec::Value> o) {
    SDeviceSpec s;
    s.kind = std::move(kind);
    s.name = std::move(name);
    s.options = std::move(o);
    return s;
}
using List = std::vector<std::string>;

class BoardWindow : public ::testing::Test {
protected:
    void SetUp() override {
        LoadFlow::InitialSetup(board);
        std::vector<SDeviceProblem> problems;
        ASSERT_TRUE(devices.Build(
            {Spec("lcd", "lcd",
                  {{"rs", "PC0"},
                   {"rw", "PC1"},
                   {"e", "PC2"},
                   {"data", List{"PC4", "PC5", "PC6", "PC7"}}}),
             Spec("digits", "digits", {{"segments", List{"PB"}}}),
             Spec("led", "run", {{"pin", "PB0"}, {"colour", "green"}}),
             Spec("led", "fault", {{"pin", "PB7"}}),
             Spec("keypad", "keys",
                  {{"rows", List{"PD2", "PD3", "PD4", "PD5"}},
                   {"columns", List{"PA0", "PA1", "PA2", "PA7"}}}),
             Spec("button", "reset", {{"pin", "PE7"}}), Spec("switch", "mode", {{"pin", "PE6"}}),
             Spec("dip", "address", {{"pins", List{"PE2", "PE3", "PE4", "PE5"}}}),
             Spec("pot", "knob", {{"pin", "PE1"}, {"volts", 3.3}}),
             Spec("meter", "servo", {{"pin", "PA6"}})},
            {}, problems));
        devices.Attach();
        // The LCD program prints its two lines; then the digits show a 3 with
        // the run LED lit.
        ASSERT_TRUE(LoadFlow::Load(board, 1, 0xC000, VELMORA_PROGRAM_DIR "/dev_lcd_4bit.s19"));
        while (board.cpu.cycleCount < 300000)
            board.cpu.Step();
        board.cpu.memory.Write(0x1004, 0x4F);
    }
    QImage Grab(const char* name) {
        window.Refresh();
        const QImage image = window.View()->grab().toImage();
        if (const char* dir = std::getenv("VELMORA_GRAB_DIR")) {
            image.save(QString::fromUtf8(dir) + "/" + name + ".png");
            window.grab().save(QString::fromUtf8(dir) + "/" + name + "-window.png");
        }
        return image;
    }
    std::string Field(const char* device, const char* key) {
        CMachineGate::Access access(gate);
        for (const SDeviceField& f : devices.Find(device)->View())
            if (f.key == key) {
                if (auto* s = std::get_if<std::string>(&f.value)) return *s;
                if (auto* b = std::get_if<bool>(&f.value)) return *b ? "true" : "false";
                if (auto* n = std::get_if<int64_t>(&f.value)) return std::to_string(*n);
                if (auto* d = std::get_if<double>(&f.value)) return std::to_string(*d);
            }
        return "?";
    }

    CHc11Board board;
    CMachineGate gate{board};
    CBoardDevices devices{board};
    CBoardDialog window{gate, devices};
};

TEST_F(BoardWindow, DrawsEachDeviceFromItsState) {
    window.Show(true);
    EXPECT_EQ(window.View()->DeviceCount(), 10);
    const QImage image = Grab("board");
    // The LCD's glass: the lit backlight with dark characters on it.
    const QRect lcd = window.View()->BodyOf("lcd");
    ASSERT_FALSE(lcd.isEmpty());
    int dark = 0, backlight = 0;
    for (int y = lcd.top(); y < lcd.bottom(); ++y)
        for (int x = lcd.left(); x < lcd.right(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.green() > 150 && c.red() < 170 && c.blue() < 90) ++backlight;
            if (c.green() < 60 && c.red() < 40) ++dark;
        }
    EXPECT_GT(backlight, lcd.width() * lcd.height() / 3);
    EXPECT_GT(dark, 500);
    // The green LED on PB0 is lit, the red one on PB7 is not.
    const QColor run = image.pixelColor(window.View()->BodyOf("run").center());
    EXPECT_GT(run.green(), 150);
    const QColor fault = image.pixelColor(window.View()->BodyOf("fault").center());
    EXPECT_LT(fault.red(), 100);
}

TEST_F(BoardWindow, ClicksReachTheDevices) {
    window.Show(true);
    CBoardView* view = window.View();
    QTest::mousePress(view, Qt::LeftButton, {}, view->KeyCentre("keys", "5"));
    EXPECT_EQ(Field("keys", "pressed"), "5");
    Grab("keypad-pressed");
    QTest::mouseRelease(view, Qt::LeftButton, {}, view->KeyCentre("keys", "5"));
    EXPECT_EQ(Field("keys", "pressed"), "");
    QTest::mousePress(view, Qt::LeftButton, {}, view->BodyOf("reset").center());
    EXPECT_EQ(Field("reset", "pressed"), "true");
    EXPECT_EQ(board.cpu.io.portE.PinLevel(7), 0);  // active low
    QTest::mouseRelease(view, Qt::LeftButton, {}, view->BodyOf("reset").center());
    EXPECT_EQ(board.cpu.io.portE.PinLevel(7), 1);
    QTest::mouseClick(view, Qt::LeftButton, {}, view->BodyOf("mode").center());
    EXPECT_EQ(Field("mode", "on"), "true");
    QTest::mouseClick(view, Qt::LeftButton, {}, view->KeyCentre("address", "2"));
    EXPECT_EQ(Field("address", "value"), "4");
    const QRect knob = view->BodyOf("knob");
    QTest::mouseClick(view, Qt::LeftButton, {}, QPoint(knob.left() + 10, knob.top() + 14));
    EXPECT_EQ(Field("knob", "volts"), std::to_string(0.0));
    QTest::mouseClick(window.CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(window.isVisible());
}

}  // namespace
