// SPDX-License-Identifier: GPL-3.0-or-later
// The board's devices changed one at a time (as the Board window does): a
// bad change keeps the devices as they were, a good one keeps the state of
// the devices it leaves alone.
#include <gtest/gtest.h>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "devices/BoardDevices.h"

namespace {

SDeviceSpec Spec(std::string kind, std::string name, std::map<std::string, SDeviceSpec::Value> o) {
    SDeviceSpec s;
    s.kind = std::move(kind);
    s.name = std::move(name);
    s.options = std::move(o);
    return s;
}

struct Board {
    Board() {
        LoadFlow::InitialSetup(board);
        std::vector<SDeviceProblem> problems;
        EXPECT_TRUE(devices.Build(specs, {}, problems));
        devices.Attach();
    }
    std::string Change(const std::vector<SDeviceSpec>& next) {
        std::vector<SDeviceProblem> problems;
        if (devices.Change(next, {}, problems)) return {};
        return problems.empty() ? "?" : problems.front().Text();
    }
    bool Field(const char* name, const char* key) {
        for (const SDeviceField& f : devices.Find(name)->View())
            if (f.key == key) return std::get<bool>(f.value);
        return false;
    }
    CHc11Board board;
    CBoardDevices devices{board};
    std::vector<SDeviceSpec> specs{Spec("switch", "sw", {{"pin", "PE6"}}),
                                   Spec("led", "led", {{"pin", "PB0"}})};
};

TEST(BoardChange, BadChangeKeepsTheDevicesAttached) {
    Board b;
    std::string error;
    ASSERT_TRUE(b.devices.Find("sw")->SetInput("1", error));
    struct Case {
        SDeviceSpec added;
        const char* problem;
    };
    const Case cases[] = {
        {Spec("led", "bad", {{"pin", "PF0"}}), "'pin' must name a pin"},
        {Spec("led", "led", {{"pin", "PB1"}}), "another device has this name"},
        {Spec("button", "b", {{"pin", "PE6"}}), "PE6 is driven by device 'sw' already"},
    };
    for (const Case& c : cases) {
        std::vector<SDeviceSpec> next = b.specs;
        next.push_back(c.added);
        EXPECT_NE(b.Change(next).find(c.problem), std::string::npos) << c.problem;
        ASSERT_EQ(b.devices.Devices().size(), 2u);
        EXPECT_TRUE(b.devices.Attached());
        EXPECT_TRUE(b.Field("sw", "on"));
        EXPECT_EQ(b.board.cpu.io.portE.PinLevel(6), 0);  // still driven low: on
    }
    // The LED still follows its pin.
    b.board.cpu.memory.Write(0x1004, 0x01);
    EXPECT_TRUE(b.Field("led", "on"));
}

TEST(BoardChange, UnchangedDevicesKeepTheirState) {
    Board b;
    std::string error;
    ASSERT_TRUE(b.devices.Find("sw")->SetInput("1", error));
    const CDevice* sw = b.devices.Find("sw");
    const CDevice* led = b.devices.Find("led");
    // Added: the switch is the same device, still on.
    std::vector<SDeviceSpec> next = b.specs;
    next.push_back(Spec("led", "two", {{"pin", "PB1"}}));
    ASSERT_EQ(b.Change(next), "");
    EXPECT_EQ(b.devices.Find("sw"), sw);
    EXPECT_TRUE(b.Field("sw", "on"));
    EXPECT_EQ(b.board.cpu.io.portE.PinLevel(6), 0);
    // Edited: the LED is built anew on its new pin.
    next[1] = Spec("led", "led", {{"pin", "PB2"}});
    ASSERT_EQ(b.Change(next), "");
    EXPECT_NE(b.devices.Find("led"), led);
    b.board.cpu.memory.Write(0x1004, 0x04);
    EXPECT_TRUE(b.Field("led", "on"));
    EXPECT_FALSE(b.Field("two", "on"));
    // Removed: gone, its pin free for another.
    next.erase(next.begin());
    next.push_back(Spec("button", "b", {{"pin", "PE6"}}));
    ASSERT_EQ(b.Change(next), "");
    EXPECT_EQ(b.devices.Find("sw"), nullptr);
    EXPECT_EQ(b.devices.Specs().size(), 3u);
    EXPECT_EQ(b.board.cpu.io.portE.PinLevel(6), 1);  // released button, active low
}

}  // namespace
