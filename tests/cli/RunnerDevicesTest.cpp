// SPDX-License-Identifier: GPL-3.0-or-later
// Devices on the board, each driven by a small assembled program: what
// --attach puts there, what --device gives them and what the report says.
#include <gtest/gtest.h>

#include <filesystem>

#include "RunnerProcess.h"

namespace {

const char kLcdPins[] = "lcd lcd rs=PC0 rw=PC1 e=PC2 data=PC4,PC5,PC6,PC7";
const char kKeypad[] = "keypad keys rows=PC0,PC1,PC2,PC3 columns=PC4,PC5,PC6,PC7";

std::vector<std::string> BriefCase(const char* program, std::vector<std::string> args) {
    std::vector<std::string> all{"-s", "C000", "--json", Program(program)};
    all.insert(all.end(), args.begin(), args.end());
    return all;
}

std::vector<std::string> Strings(const Json& list) {
    std::vector<std::string> s;
    for (const Json& item : list.items)
        s.push_back(item.text);
    return s;
}

// Initialised in 4-bit mode by instruction, polling the busy flag: two lines,
// the second ending in user character 0, which CGRAM holds.
TEST(RunnerDevices, LcdInFourBitModePrintsTwoLinesAndAUserCharacter) {
    const Json j =
        RunJson(BriefCase("dev_lcd_4bit", {"--max-cycles", "400000", "--attach", kLcdPins}));
    const Json& lcd = j["devices"]["lcd"];
    EXPECT_EQ(lcd["kind"].text, "lcd");
    EXPECT_EQ(Strings(lcd["lines"]),
              (std::vector<std::string>{"Hello, world!   ", std::string("Velmora \0       ", 16)}));
    ASSERT_EQ(lcd["cursor"].items.size(), 2u);
    EXPECT_EQ(lcd["cursor"].items[0].number, 1);
    EXPECT_EQ(lcd["cursor"].items[1].number, 9);
    EXPECT_EQ(lcd["cursor_on"].number, 1);
    EXPECT_EQ(lcd["lost"].number, 0);
    EXPECT_EQ(lcd["cgram"].items.at(0).text, "000A1F1F0E040000");
    // The built-in board keeps its four-character display.
    EXPECT_EQ(j["devices"]["display"]["text"].text, "    ");
}

// On the bus: the byte written at once after a clear is lost while the
// module is busy; the address counter read back counts the two that were not.
TEST(RunnerDevices, LcdOnTheBusLosesWhatComesWhileBusy) {
    const Json j = RunJson({"-b", "rug-warrior-expanded", "-s", "8000", "--json", "--max-cycles",
                            "200000", "--mem", "0000:0000", "--attach", "lcd lcd address=0x6000",
                            Program("dev_lcd_nowait")});
    const Json& lcd = j["devices"]["lcd"];
    EXPECT_EQ(Strings(lcd["lines"]),
              (std::vector<std::string>{"OK              ", std::string(16, ' ')}));
    EXPECT_EQ(lcd["lost"].number, 1);
    EXPECT_EQ(j["mem"].items.at(0)["bytes"].text, "02");  // BF clear, AC 2
}

// A scanned display looks lit: the count the program ends on, each digit
// lit a quarter of the time.
TEST(RunnerDevices, MultiplexedDigitsShowTheCounter) {
    const Json j =
        RunJson(BriefCase("dev_digits_mux", {"--max-cycles", "2500000", "--attach",
                                             "digits d segments=PB select=PD2,PD3,PD4,PD5"}));
    EXPECT_EQ(j["devices"]["d"]["text"].text, "0250");
    // Midway the digits still count.
    const Json early =
        RunJson(BriefCase("dev_digits_mux", {"--max-cycles", "300000", "--attach",
                                             "digits d segments=PB select=PD2,PD3,PD4,PD5"}));
    EXPECT_NE(early["devices"]["d"]["text"].text, "0250");
    EXPECT_EQ(early["devices"]["d"]["text"].text.substr(0, 2), "00");
}

TEST(RunnerDevices, KeypadScanFindsTheKeyGivenWithDevice) {
    struct Case {
        const char* key;
        const char* found;
    };
    for (const Case c : {Case{"6", "06"}, Case{"#", "0E"}, Case{"A", "03"}, Case{"none", "FF"}}) {
        const Json j = RunJson(BriefCase(
            "dev_keypad_scan", {"--max-cycles", "100000", "--mem", "0000:0000", "--attach", kKeypad,
                                "--device", std::string("keys=") + c.key + "@20000"}));
        EXPECT_EQ(j["mem"].items.at(0)["bytes"].text, c.found) << c.key;
    }
    // Pressed after the run's end: not seen.
    const Json late =
        RunJson(BriefCase("dev_keypad_scan", {"--max-cycles", "50000", "--mem", "0:0", "--attach",
                                              kKeypad, "--device", "keys=6@60000"}));
    EXPECT_EQ(late["mem"].items.at(0)["bytes"].text, "FF");
    EXPECT_EQ(late["devices"]["keys"]["pressed"].text, "");
}

TEST(RunnerDevices, MeterMeasuresAServoPulseFromAnOutputCompare) {
    const Json j = RunJson(
        BriefCase("dev_servo", {"--max-cycles", "400000", "--attach", "meter servo pin=PA6"}));
    const Json& m = j["devices"]["servo"];
    EXPECT_DOUBLE_EQ(m["frequency_hz"].number, 50);
    EXPECT_DOUBLE_EQ(m["duty"].number, 0.075);
    EXPECT_DOUBLE_EQ(m["pulse_us"].number, 1500);
    EXPECT_DOUBLE_EQ(m["angle"].number, 90);
}

TEST(RunnerDevices, TextReportHasALinePerDevice) {
    const RunOutput r = RunVelmora({"-s", "C000", "--max-cycles", "400000", "--attach", kLcdPins,
                                    "--attach", "led led1 pin=PC2", Program("dev_lcd_4bit")});
    ASSERT_EQ(r.status, 3) << r.err;  // the cycle limit
    EXPECT_NE(r.out.find("device lcd (lcd): lines=\"Hello, world!   \",\"Velmora \\x00       \" "
                         "cursor=1,9"),
              std::string::npos)
        << r.out;
    EXPECT_NE(r.out.find("device led1 (led): on=false"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("device display (chardisplay): text=\"    \""), std::string::npos);
}

// A board file's [[device]] tables put its devices on the board, in place
// of the built-in boards' four-character display; a bad one is named with
// its place in the file.
TEST(RunnerDevices, BoardFileAttachesItsDevices) {
    const std::string dir = ScratchDir();
    const std::string board = R"(name = "Servo bench"
chip = "E1"
mode = "expanded"
[[memory]]
kind = "ram"
from = 0xC000
to = 0xFFFF
[[device]]
kind = "meter"
name = "servo"
pin = "PA6"
min_us = 500.0
max_us = 2500
[[device]]
kind = "pot"
name = "knob"
pin = "PE3"
volts = 1.25
)";
    WriteFile(dir + "/good.toml", board);
    const Json j = RunJson({"--board", dir + "/good.toml", "-s", "C000", "--json", "--max-cycles",
                            "400000", "--device", "knob=4.5@10", Program("dev_servo")});
    EXPECT_EQ(j["devices"]["servo"]["angle"].number, 90);  // 1.5 ms of 0.5-2.5 ms
    EXPECT_EQ(j["devices"]["knob"]["volts"].number, 4.5);
    EXPECT_EQ(j["devices"]["display"].kind, Json::Kind::Null);

    WriteFile(dir + "/bad.toml",
              board + "[[device]]\nkind = \"led\"\nname = \"l\"\npin = \"PE0\"\n");
    const RunOutput r =
        RunVelmora({"--board", dir + "/bad.toml", "-s", "C000", Program("dev_servo")});
    EXPECT_EQ(r.status, 2);
    EXPECT_NE(
        r.err.find("--board: " + dir + "/bad.toml:19:1: device 'l': PE0 is an input-only pin"),
        std::string::npos)
        << r.err;
    std::filesystem::remove_all(dir);
}

TEST(RunnerDevices, BadDevicesAreUsageErrors) {
    struct Case {
        std::vector<std::string> args;
        const char* message;
    };
    const Case cases[] = {
        {{"--attach", "led"}, "--attach: 'led' is not \"KIND NAME KEY=VALUE ...\""},
        {{"--attach", "lamp l pin=PB0"}, "device 'l': unknown kind \"lamp\""},
        {{"--attach", "led l pin=PA1"}, "device 'l': PA1 is an input-only pin"},
        {{"--attach", "button b pin=PB0"}, "device 'b': PB0 is an output-only pin"},
        {{"--attach", "button b pin=PD0", "--sci-out", "/dev/null"},
         "device 'b': PD0 belongs to the serial port (SCI)"},
        {{"--attach", "button b pin=PA0", "--attach", "switch s pin=PA0"},
         "device 's': PA0 is driven by device 'b' already"},
        {{"--attach", "led display pin=PB0"}, "device 'display': another device has this name"},
        {{"--attach", "pot p pin=PD2"}, "device 'p': PD2 is no analog input"},
        {{"--attach", "lcd l address=0x1000"}, "overlap the chip's or the board's memory"},
        {{"--attach", "lcd l rs=PC0 e=PC1 data=PC2,PC3,PC4"}, "'data' must have 4 to 8 pins"},
        {{"--attach", "led l pin=PB0 active=middle"}, "'active' must be \"high\" or \"low\""},
        {{"--device", "nobody=1@0"}, "--device: no device 'nobody' on the board"},
        {{"--attach", "button b pin=PA0", "--device", "b=2@0"}, "--device: b takes 1 or 0"},
        {{"--device", "b=1"}, "--device: 'b=1' is not NAME=VALUE@C"},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = c.args;
        args.push_back(Program("dev_servo"));
        const RunOutput r = RunVelmora(args);
        EXPECT_EQ(r.status, 2) << c.message;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
        EXPECT_TRUE(r.out.empty()) << r.out;
    }
}

}  // namespace
