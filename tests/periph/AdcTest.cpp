// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "support/GnuListing.h"

#include <string>

#include "PeriphHelpers.h"
#include "support/Machine.h"
#include "periph/Adc.h"

namespace {

constexpr unsigned ADCTL = 0x30, ADR1 = 0x31, OPTION = 0x39;

std::string ProgramBase(const char* name) {
    return std::string(VELMORA_PROGRAM_DIR) + "/" + name;
}

// Runs until PC is `at` or the step limit.
bool RunTo(CHc11Cpu& cpu, uint16_t at, int maxSteps = 200000) {
    for (int i = 0; i < maxSteps && cpu.PC != at; ++i)
        cpu.Step();
    return cpu.PC == at;
}

TEST(Adc, TransferFunction) {
    struct Case {
        double vin, vrl, vrh;
        uint8_t code;
    };
    const Case cases[] = {
        {0.0, 0.0, 5.0, 0x00},    {5.0, 0.0, 5.0, 0xFF},    {2.5, 0.0, 5.0, 0x80},
        {0.0097, 0.0, 5.0, 0x00}, {0.0098, 0.0, 5.0, 0x01},  // half a step of 5 V / 256
        {4.98, 0.0, 5.0, 0xFF},   {4.97, 0.0, 5.0, 0xFE},   {1.0, 1.0, 3.0, 0x00},
        {2.0, 1.0, 3.0, 0x80},    {0.5, 1.0, 3.0, 0x00},    {3.5, 1.0, 3.0, 0xFF},
        {2.0, 3.0, 1.0, 0x00},  // references the wrong way round: nothing above VRL
    };
    for (const Case& c : cases)
        EXPECT_EQ(CAdc::Convert(c.vin, c.vrl, c.vrh), c.code)
            << c.vin << " " << c.vrl << " " << c.vrh;
}

// The read loop of a sensor program: write ADCTL, wait for CCF, read ADR1.
// A level set at a cycle reaches the readings whose conversions end after it.
TEST(Adc, SensorReadLoopSeesTheLevelsSetOnPe3) {
    const std::string base = ProgramBase("periph_adc_read");
    CHc11Board board;
    ASSERT_TRUE(LoadFlow::Load(board, 3, 0x8000, base + ".s19"));
    CHc11Cpu& cpu = board.cpu;
    cpu.Unit<CAdc>().SetInput(3, 1.0);
    cpu.Unit<CAdc>().SetInput(2, 4.0);  // another pin: not read
    const uint16_t done = LabelAddress(base + ".lst", "done");
    while (cpu.cycleCount < 3000)
        cpu.Step();
    cpu.Unit<CAdc>().SetInput(3, 3.3);
    ASSERT_TRUE(RunTo(cpu, done));
    const uint8_t before = CAdc::Convert(1.0, 0, 5), after = CAdc::Convert(3.3, 0, 5);
    EXPECT_EQ(before, 0x33);
    EXPECT_EQ(after, 0xA9);
    int changedAt = -1;
    for (int i = 0; i < 8; ++i) {
        const uint8_t r = cpu.memory.Read(uint16_t(0x9000 + i));
        ASSERT_TRUE(r == before || r == after) << i << ": " << int(r);
        if (r == after && changedAt < 0) changedAt = i;
        if (changedAt >= 0) {
            EXPECT_EQ(r, after) << i;
        }
    }
    EXPECT_GE(changedAt, 1);
    EXPECT_LE(changedAt, 4);
}

TEST(Adc, CcfSetsWithTheFourthConversionAndTheWriteClearsIt) {
    Machine m;
    m.Put(OPTION, 0x80);
    m.cpu.Unit<CAdc>().SetInput(5, 2.5);
    m.Put(ADCTL, 0x05);
    const uint32_t start = m.cpu.cycleCount;
    EXPECT_EQ(m.Get(ADCTL), 0x05);
    m.cpu.cycleCount = start + 4 * 32 - 1;
    EXPECT_EQ(m.Get(ADCTL) & 0x80, 0);
    EXPECT_EQ(m.Get(ADR1 + 2), 0x80);  // the third conversion is in
    EXPECT_EQ(m.Get(ADR1 + 3), 0x00);  // the fourth is not
    m.cpu.cycleCount = start + 4 * 32;
    EXPECT_EQ(m.Get(ADCTL), 0x85);
    EXPECT_EQ(m.Get(ADR1 + 3), 0x80);
    m.Put(ADR1, 0x12);  // results are read-only
    EXPECT_EQ(m.Get(ADR1), 0x80);
    m.Put(ADCTL, 0x05);
    EXPECT_EQ(m.Get(ADCTL), 0x05);
    // The sequence ends: a later level change leaves the results alone.
    m.cpu.cycleCount += 200;
    m.cpu.Unit<CAdc>().SetInput(5, 0.0);
    m.cpu.cycleCount += 200;
    EXPECT_EQ(m.Get(ADR1), 0x80);
}

TEST(Adc, WithoutAdpuNoConversionEnds) {
    Machine m;
    m.cpu.Unit<CAdc>().SetInput(0, 5.0);
    m.Put(ADCTL, 0x00);
    m.cpu.cycleCount += 1000;
    EXPECT_EQ(m.Get(ADCTL), 0x00);
    EXPECT_EQ(m.Get(ADR1), 0x00);
}

// MULT converts the four pins of a group, the reference channels give their
// codes, and SCAN keeps converting: a new level shows without a new write.
TEST(Adc, MultiChannelScanAndReferenceChannels) {
    Machine m;
    m.Put(OPTION, 0x80);
    for (int pin = 4; pin < 8; ++pin)
        m.cpu.Unit<CAdc>().SetInput(pin, 1.0 * (pin - 3));
    m.Put(ADCTL, 0x34);  // SCAN, MULT, group PE4-PE7
    m.cpu.cycleCount += 128;
    EXPECT_EQ(m.Get(ADCTL), 0xB4);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(m.Get(ADR1 + unsigned(i)), CAdc::Convert(1.0 * (i + 1), 0, 5)) << i;
    m.cpu.Unit<CAdc>().SetInput(6, 0.0);
    m.cpu.cycleCount += 100000 + 128;
    EXPECT_EQ(m.Get(ADR1 + 2), 0x00);
    EXPECT_EQ(m.Get(ADCTL) & 0x80, 0x80);

    m.cpu.Unit<CAdc>().SetVrh(4.0);
    m.cpu.Unit<CAdc>().SetVrl(1.0);
    const struct {
        uint8_t channel, code;
    } references[] = {{12, 0xFF}, {13, 0x00}, {14, CAdc::Convert(2.0, 1.0, 4.0)}, {9, 0x00}};
    for (const auto& r : references) {
        m.Put(ADCTL, r.channel);
        m.cpu.cycleCount += 128;
        EXPECT_EQ(m.Get(ADR1), r.code) << int(r.channel);
        EXPECT_EQ(m.Get(ADR1 + 3), r.code) << int(r.channel);
    }
}

// The converter only catches up when it is observed; stepping it in every
// cycle gives the same readings.
TEST(Adc, LazyAndEveryCycleAgree) {
    const std::string base = ProgramBase("periph_adc_read");
    uint8_t readings[2][8];
    for (int every = 0; every < 2; ++every) {
        CHc11Board board;
        ASSERT_TRUE(LoadFlow::Load(board, 3, 0x8000, base + ".s19"));
        board.cpu.timerEveryCycle = every == 1;
        board.cpu.Unit<CAdc>().SetInput(3, 0.7);
        while (board.cpu.cycleCount < 2500)
            board.cpu.Step();
        board.cpu.Unit<CAdc>().SetInput(3, 4.4);
        ASSERT_TRUE(RunTo(board.cpu, LabelAddress(base + ".lst", "done")));
        for (int i = 0; i < 8; ++i)
            readings[every][i] = board.cpu.memory.Read(uint16_t(0x9000 + i));
    }
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(readings[0][i], readings[1][i]) << i;
}

}  // namespace
