// SPDX-License-Identifier: GPL-3.0-or-later
// velmora-run and the chip's A/D converter, COP and SPI.
#include <gtest/gtest.h>

#include <algorithm>

#include "RunnerProcess.h"

namespace {

std::vector<std::string> Board3(const char* program, std::vector<std::string> args) {
    std::vector<std::string> all{"-b", "rug-warrior-expanded", "-s", "8000", "-q", "--json"};
    all.insert(all.end(), args.begin(), args.end());
    all.push_back(Program(program));
    return all;
}

std::string Readings(const Json& j) {
    return j["mem"].items.at(0)["bytes"].text;
}

// The sensor loop reads the level --analog gives PE3; a second level at a
// cycle reaches the later readings; VRH scales the code.
TEST(RunnerChip, AnalogLevelsReachTheReadLoop) {
    const std::string done = Hex(Label("periph_adc_read", "done"));
    const Json a = RunJson(
        Board3("periph_adc_read", {"--break", done, "--mem", "9000:9007", "--analog", "PE3=2.5"}));
    EXPECT_EQ(a["stop"].text, "break");
    EXPECT_EQ(Readings(a), "8080808080808080");
    const Json b =
        RunJson(Board3("periph_adc_read", {"--break", done, "--mem", "9000:9007", "--analog",
                                           "PE3=1.25", "--analog", "PE3=5@4000", "--vrh=4.00"}));
    EXPECT_EQ(Readings(b).substr(0, 2), "50");
    EXPECT_EQ(Readings(b).substr(14, 2), "FF");
    EXPECT_NE(Readings(b).find("50FF"), std::string::npos) << Readings(b);
}

// COP failures reset the chip through its vector; the report counts them
// and the cycle count goes on across them.
TEST(RunnerChip, CopResetsAreCountedAndCanStopTheRun) {
    const Json run = RunJson(
        Board3("cli_cop", {"--config", "08", "--max-cycles", "300000", "--mem", "9000:9000"}));
    EXPECT_EQ(run["resets"].number, 4);  // at 65,536 cycles and every 65,536 after
    EXPECT_EQ(Readings(run), "04");
    EXPECT_GE(run["cycles"].number, 300000);
    const Json stop = RunJson(Board3("cli_cop", {"--config=0x08", "--stop-on-reset"}));
    EXPECT_EQ(stop["stop"].text, "reset");
    EXPECT_EQ(stop["resets"].number, 1);
    EXPECT_EQ(stop["pc"].number, Label("cli_cop", "cop_entry"));
    EXPECT_GE(stop["cycles"].number, 65536);
    EXPECT_LT(stop["cycles"].number, 65536 + 10);
    const Json off = RunJson(Board3("cli_cop", {"--max-cycles", "300000"}));
    EXPECT_EQ(off["resets"].number, 0);  // CONFIG 0C: COP off
}

TEST(RunnerChip, SpiBytesGoToAndComeFromFiles) {
    const std::string dir = ScratchDir();
    WriteFile(dir + "/in.bin", std::string("\x11\x22", 2));
    const std::string done = Hex(Label("periph_spi_master", "done"));
    const Json j =
        RunJson(Board3("periph_spi_master", {"--break", done, "--mem", "9000:9002", "--spi-in",
                                             dir + "/in.bin", "--spi-out", dir + "/out.bin"}));
    EXPECT_EQ(j["stop"].text, "break");
    EXPECT_EQ(Readings(j), "1122FF");
    EXPECT_EQ(ReadFile(dir + "/out.bin"), std::string("\x3C\xA5\x0F", 3));
    const RunOutput missing = RunVelmora(Board3("periph_spi_master", {"--spi-in", dir + "/no"}));
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find(dir + "/no"), std::string::npos) << missing.err;
}

// XIRQ wakes STOP at cycle 1000; with OPTION.DLY left set, as from reset, the
// program goes on 4064 cycles later, after the oscillator's start-up delay;
// with DLY cleared (PE0 high) at once.
TEST(RunnerChip, StopWakesAfterTheOscillatorDelayWhileDlyIsSet) {
    const std::string done = Hex(Label("cpu_stop_delay", "done"));
    const Json set = RunJson(Board3("cpu_stop_delay", {"--xirq", "0@1000", "--break", done}));
    const Json clear = RunJson(
        Board3("cpu_stop_delay", {"--pin", "PE0=1@0", "--xirq", "0@1000", "--break", done}));
    EXPECT_EQ(set["stop"].text, "break");
    EXPECT_EQ(clear["stop"].text, "break");
    EXPECT_EQ(clear["cycles"].number, 1001);  // the wake-up step: its one held cycle
    EXPECT_EQ(set["cycles"].number - clear["cycles"].number, 4064);
}

TEST(RunnerChip, BadValuesAreOneLineUsageErrors) {
    const std::vector<std::vector<std::string>> cases = {
        {"--analog", "PE8=1"}, {"--analog", "PE3=5.01"}, {"--analog", "PE3=-1"},
        {"--analog", "PE3="},  {"--analog", "PE3=1@x"},  {"--analog", "PA3=1"},
        {"--vrh", "abc"},      {"--vrl", "9"},           {"--vrh", "nan"},
        {"--config", "123"},   {"--config", "g"},        {"--stop-on-reset=1"},
        {"--spi-out", ""},
    };
    for (const auto& args : cases) {
        std::vector<std::string> all = args;
        all.push_back(Program("cli_regs"));
        const RunOutput r = RunVelmora(all);
        EXPECT_EQ(r.status, 2) << args[0];
        EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        EXPECT_NE(r.err.find(args[0].substr(0, args[0].find('='))), std::string::npos) << r.err;
    }
}

}  // namespace
