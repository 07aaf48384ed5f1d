// SPDX-License-Identifier: GPL-3.0-or-later
// Devices built from specs and attached to a board: the factory's checks,
// what each device does to its pins, and that idle devices leave the ports'
// stores alone.
#include <gtest/gtest.h>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "devices/BoardDevices.h"
#include "devices/CharDisplay.h"
#include "devices/Digits.h"
#include "devices/Lcd.h"
#include "periph/Adc.h"

namespace {

SDeviceSpec Spec(std::string kind, std::string name, std::map<std::string, SDeviceSpec::Value> o,
                 int line = 0) {
    SDeviceSpec s;
    s.kind = std::move(kind);
    s.name = std::move(name);
    s.options = std::move(o);
    s.line = line;
    s.column = line ? 1 : 0;
    return s;
}

using List = std::vector<std::string>;

struct Board {
    Board() { LoadFlow::InitialSetup(board); }
    // Builds and attaches; the problems' texts, empty when it was built.
    std::vector<std::string> Build(const std::vector<SDeviceSpec>& specs,
                                   const SPinClaims& claims = {}) {
        std::vector<SDeviceProblem> problems;
        std::vector<std::string> texts;
        if (devices.Build(specs, claims, problems)) devices.Attach();
        for (const SDeviceProblem& p : problems)
            texts.push_back(p.Text());
        return texts;
    }
    CPort& Port(int n) { return board.cpu.io.Port(n); }
    CHc11Board board;
    CBoardDevices devices{board};
};

TEST(BoardDevices, FactoryReportsEachBadSpecWhereItsTableBegins) {
    struct Case {
        SDeviceSpec spec;
        const char* text;
    };
    const Case cases[] = {
        {Spec("led", "a", {}, 3), "3:1: device 'a': 'pin' is missing"},
        {Spec("led", "a", {{"pin", int64_t(3)}}, 4), "4:1: device 'a': 'pin' must be a string"},
        {Spec("led", "a", {{"pin", "PF0"}}, 5), "'pin' must name a pin PA0 to PE7, not \"PF0\""},
        {Spec("led", "a", {{"pin", "PB0"}, {"blink", true}}, 6),
         "unknown option 'blink' for a led"},
        {Spec("dip", "d", {{"pins", List{"PC0", "PC0"}}}, 7), "'pins' names PC0 twice"},
        {Spec("dip", "d", {{"pins", List{"PC0", "PC1"}}, {"value", int64_t(4)}}),
         "'value' has more bits than the bank has switches"},
        {Spec("digits", "d", {{"segments", List{"PB0", "PB1", "PB2"}}}),
         "'segments' must have 7 to 64 pins, not 3"},
        {Spec("digits", "d", {{"segments", List{"PB", "PC0", "PC1"}}}),
         "'segments' must have 7 or 8 pins for each digit"},
        {Spec("lcd", "l", {{"size", "16x4"}}), "'size' must be \"16x2\", \"20x4\" or \"40x2\""},
        {Spec("lcd", "l", {{"address", int64_t(0x6001)}}), "'address' must be a multiple of 2"},
        {Spec("keypad", "k",
              {{"rows", List{"PC0"}}, {"columns", List{"PC1"}}, {"keys", List{"12"}}}),
         "'keys' row \"12\" must have one character for each of the 1 columns"},
        {Spec("meter", "m", {{"pin", "PA6"}, {"min_us", int64_t(2000)}, {"max_us", int64_t(1000)}}),
         "'max_us' must be above 'min_us'"},
        {Spec("pot", "p", {{"pin", "PE1"}, {"volts", int64_t(6)}}), "'volts' must be a number"},
        {Spec("led", "", {{"pin", "PB0"}}), "a device needs a name"},
    };
    for (const Case& c : cases) {
        Board b;
        const auto problems = b.Build({c.spec});
        ASSERT_EQ(problems.size(), 1u) << c.text;
        EXPECT_NE(problems[0].find(c.text), std::string::npos) << problems[0];
        EXPECT_TRUE(b.devices.Empty());
    }
}

TEST(BoardDevices, EveryProblemIsReportedAndNothingIsKept) {
    Board b;
    SPinClaims claims;
    claims.ClaimSci();
    const auto problems = b.Build(
        {Spec("led", "ok", {{"pin", "PB0"}}, 2), Spec("button", "rx", {{"pin", "PD0"}}, 5),
         Spec("button", "b", {{"pin", "PA0"}}, 8), Spec("switch", "s", {{"pin", "PA0"}}, 11)},
        claims);
    EXPECT_EQ(problems,
              (std::vector<std::string>{"5:1: device 'rx': PD0 belongs to the serial port (SCI)",
                                        "11:1: device 's': PA0 is driven by device 'b' already"}));
    EXPECT_TRUE(b.devices.Empty());
    EXPECT_EQ(b.Port(1).DeviceTap(), nullptr);
}

TEST(BoardDevices, IdleDevicesTapOnlyThePortsTheyFollow) {
    Board b;
    ASSERT_TRUE(b.Build({Spec("led", "l", {{"pin", "PB0"}}),
                         Spec("button", "k", {{"pin", "PA0"}, {"active", "low"}}),
                         Spec("pot", "p", {{"pin", "PE2"}, {"volts", "2.5"}}),
                         Spec("meter", "m", {{"pin", "PA6"}})})
                    .empty());
    // The LED and the contacts are read and driven, never told: no tap.
    EXPECT_EQ(b.Port(1).DeviceTap(), nullptr);
    ASSERT_NE(b.Port(0).DeviceTap(), nullptr);
    EXPECT_EQ(b.Port(0).DeviceTap()->mask, 0x40);  // the meter's PA6 alone
    EXPECT_EQ(b.Port(0).PinLevel(0), 1);           // the open button's pull-up
    EXPECT_DOUBLE_EQ(b.board.cpu.Unit<CAdc>().Input(2), 2.5);
    b.devices.Detach();
    EXPECT_EQ(b.Port(0).DeviceTap(), nullptr);
}

TEST(BoardDevices, ContactsDriveTheirPinsAndLedsFollowTheirs) {
    Board b;
    ASSERT_TRUE(b.Build({Spec("dip", "dip", {{"pins", List{"PC4", "PC5", "PC6"}}}),
                         Spec("led", "led", {{"pin", "PB3"}, {"active", "low"}})})
                    .empty());
    CDevice& dip = *b.devices.Find("dip");
    std::string error;
    ASSERT_TRUE(dip.SetInput("0b101", error)) << error;
    EXPECT_EQ(b.Port(2).Levels() & 0x70, 0x20);  // on is low
    EXPECT_FALSE(dip.SetInput("8", error));
    EXPECT_EQ(b.Port(2).Levels() & 0x70, 0x20);
    CDevice& led = *b.devices.Find("led");
    b.board.cpu.memory.Write(0x1004, 0x00);
    EXPECT_TRUE(std::get<bool>(led.View()[0].value));
    b.board.cpu.memory.Write(0x1004, 0x08);
    EXPECT_FALSE(std::get<bool>(led.View()[0].value));
}

TEST(BoardDevices, DirectDigitsShowWhatTheirPortsDrive) {
    Board b;
    ASSERT_TRUE(b.Build({Spec("digits", "d", {{"segments", List{"PB", "PC"}}})}).empty());
    b.board.cpu.memory.Write(0x1007, 0xFF);  // DDRC
    b.board.cpu.memory.Write(0x1004, 0x77);
    b.board.cpu.memory.Write(0x1003, 0x86);
    EXPECT_EQ(static_cast<CDigits*>(b.devices.Find("d"))->Text(), "A1.");
}

TEST(BoardDevices, FourCharacterDisplayPassesStrbOnToTheObserverItFound) {
    Board b;
    struct CCount : CPinObserver {
        void PinChanged(uint8_t) override { ++calls; }
        int calls = 0;
    } other;
    b.board.cpu.STRB.observer = &other;
    ASSERT_TRUE(b.Build(CBoardDevices::BuiltInSpecs()).empty());
    b.board.cpu.memory.Write(0x1002, 0x00);  // PIOC: STRB low on each port B write
    b.board.cpu.memory.Write(0x1007, 0xFF);  // DDRC
    b.board.cpu.memory.Write(0x1003, 0x02);
    b.board.cpu.memory.Write(0x1004, 'K');
    EXPECT_EQ(static_cast<CCharDisplay*>(b.devices.Find("display"))->Text(), " K  ");
    EXPECT_EQ(other.calls, 1);
    b.devices.Detach();
    EXPECT_EQ(b.board.cpu.STRB.observer, &other);
}

TEST(BoardDevices, LcdOnTheBusTakesItsAddressesAndALookChangesNothing) {
    Board b;
    b.board.SetBoardMode(3);  // external RAM from 0x8000
    EXPECT_EQ(b.Build({Spec("lcd", "lcd", {{"address", int64_t(0x9000)}})}),
              (std::vector<std::string>{"device 'lcd': its addresses 9000-9001 overlap the "
                                        "chip's or the board's memory"}));
    ASSERT_TRUE(
        b.Build({Spec("lcd", "lcd", {{"address", int64_t(0x5000)}, {"rs_line", int64_t(1)}})})
            .empty());
    CHc11Cpu& cpu = b.board.cpu;
    cpu.cycleCount = 30000;
    cpu.memory.Write(0x5000, 0x38);
    cpu.cycleCount += 100;
    cpu.memory.Write(0x5000, 0x0C);
    cpu.cycleCount += 100;
    cpu.memory.Write(0x5002, 'W');  // RS is A1
    cpu.cycleCount += 100;
    cpu.memory.Write(0x5000, 0x80);
    cpu.cycleCount += 100;
    EXPECT_EQ(cpu.memory.View(0x5002), 'W');  // a tool's look
    const auto& lcd = static_cast<CLcd*>(b.devices.Find("lcd"))->Controller();
    EXPECT_EQ(lcd.AddressCounter(), 0);
    EXPECT_EQ(cpu.memory.Read(0x5002), 'W');
    EXPECT_EQ(lcd.AddressCounter(), 1);
    EXPECT_EQ(lcd.Lines()[0][0], 'W');
    b.devices.Detach();
    EXPECT_EQ(cpu.memory.FindDevice(0x5002), nullptr);
}

}  // namespace
