// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/EepromDevice.h"
#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "debug/CallStack.h"
#include "periph/ChipParts.h"
#include "periph/Chips.h"
#include "periph/Adc.h"
#include "periph/Eeprom.h"
#include "periph/Sci.h"
#include "periph/SciHost.h"
#include "periph/Spi.h"
#include "support/GnuListing.h"

namespace {

// A chip made for this test from the shared parts: no SPI and no A/D
// converter, and two serial ports in their place, at 0x28 on PD2/PD3 and at
// 0x30 on PD4/PD5, the second with the SPI's vector and PSEL code.
constexpr SSciInstance kScis[] = {{0x28, 3, 2, 3, 12}, {0x30, 3, 4, 5, 13}};
constexpr auto kSci0Rows = ChipParts::SciRegisters(0x28, 0);
constexpr auto kSci1Rows = ChipParts::SciRegisters(0x30, 1);
constexpr SInterruptSourceInfo kSciSources[] = {
    ChipParts::SciSource(kScis[0], 0, 0x16, 4, "SCI interrupt"),
    ChipParts::SciSource(kScis[1], 1, 0x18, 3, "SCI2 interrupt"),
};
constexpr auto kChain = ChipParts::MakeChain<14>({ChipParts::kTimerSources, kSciSources});
constexpr SChipDescription kTwoSciChip = {
    "two SCIs",
    ChipParts::MakeBlock({ChipParts::kPorts, ChipParts::kParallelIo, ChipParts::kTimer, kSci0Rows,
                          kSci1Rows, ChipParts::kEeprom, ChipParts::kSystem}),
    kChain,
    ChipParts::kProcessorVectors,
    kScis,
    {},
    Chips::kStandardMemories,
};

struct SerialLog : CSciHost {
    void SciTransmitted(uint8_t byte, uint32_t) override { text += char(byte); }
    std::string text;
};

}  // namespace

// The machine built from that description has both ports where it says and
// none of the units it leaves out; a program talks through both, the second
// by its interrupt.
TEST(ChipDescription, AChipWithTwoSerialPortsTalksThroughBoth) {
    CHc11Board board(kTwoSciChip);
    CHc11Cpu& cpu = board.cpu;
    ASSERT_TRUE(
        LoadFlow::Load(board, 3, 0x8000, std::string(VELMORA_PROGRAM_DIR) + "/core_two_scis.s19"));
    EXPECT_EQ(cpu.interrupts.VectorOf(13), 0x18);
    EXPECT_EQ(cpu.Count<CSci>(), 2u);
    EXPECT_EQ(cpu.Find<CSpi>(), nullptr);
    EXPECT_EQ(cpu.Find<CAdc>(), nullptr);
    EXPECT_EQ(cpu.io.Label(0x30), "BAUD");
    CSci& first = cpu.Unit<CSci>(0);
    CSci& second = cpu.Unit<CSci>(1);
    SerialLog out0, out1;
    first.SetHost(&out0);
    second.SetHost(&out1);
    const std::string ping = "ping", pong = "PONG!";
    first.QueueInput(reinterpret_cast<const uint8_t*>(ping.data()), ping.size());
    second.QueueInput(reinterpret_cast<const uint8_t*>(pong.data()), pong.size());
    const std::string base = std::string(VELMORA_PROGRAM_DIR) + "/core_two_scis";
    const uint16_t isr = LabelAddress(base + ".lst", "isr1");
    std::string frameSource;
    for (int i = 0;
         i < 200000 && (out0.text.size() < pong.size() || out1.text.size() < ping.size()); ++i) {
        cpu.Step();
        if (cpu.PC == isr && frameSource.empty())
            for (const SCallFrame& f : FindCallStack(cpu))
                frameSource += f.source;
    }
    EXPECT_EQ(frameSource, "SCI2 interrupt") << "the call stack names the chip's own source";
    first.SetHost(nullptr);
    second.SetHost(nullptr);
    EXPECT_EQ(out1.text, ping) << "what the first port received, out of the second";
    EXPECT_EQ(out0.text, pong) << "what the second port received, out of the first";
    EXPECT_EQ(cpu.memory.View(0x0100), pong.size()) << "the second port's interrupts";
    for (const int pin : {2, 3, 4, 5})
        EXPECT_EQ(cpu.io.portD.PinKindOf(pin), PinKind::Dedicated) << "PD" << pin;
    for (const int pin : {0, 1})
        EXPECT_NE(cpu.io.portD.PinKindOf(pin), PinKind::Dedicated) << "PD" << pin;
}

// Each receiver hears its own RxD pin: a frame driven on PD4 reaches the
// second port alone, one on PD2 the first alone.
TEST(ChipDescription, EachSerialPortHearsItsOwnRxdPin) {
    CHc11Board board(kTwoSciChip);
    LoadFlow::InitialSetup(board);
    CHc11Cpu& cpu = board.cpu;
    for (const uint16_t baud : {0x1028, 0x1030}) {
        cpu.memory.Write(baud, 0x30);                // 208 cycles a bit
        cpu.memory.Write(uint16_t(baud + 2), 0x04);  // SCCR2: RE
    }
    auto at = [&](uint32_t cycle) {
        cpu.cycleCount = cycle;
        cpu.events.SyncIfDue();
    };
    auto frame = [&](int pin, uint8_t byte, uint32_t start) {
        for (int bit = 0; bit < 10; ++bit) {
            at(start + 208u * unsigned(bit));
            cpu.io.portD.SetPin(pin, bit == 0 ? 0 : bit == 9 ? 1 : (byte >> (bit - 1)) & 1);
        }
        at(start + 2400);
    };
    CSci& first = cpu.Unit<CSci>(0);
    CSci& second = cpu.Unit<CSci>(1);
    frame(4, 'b', 1000);
    EXPECT_EQ(first.Status() & SciBits::RDRF, 0);
    EXPECT_EQ(second.Status() & (SciBits::RDRF | SciBits::NF | SciBits::FE), SciBits::RDRF);
    EXPECT_EQ(cpu.memory.Read(0x1034), 'b');  // SCDR of the second
    frame(2, 'a', 5000);
    EXPECT_EQ(first.Status() & (SciBits::RDRF | SciBits::NF | SciBits::FE), SciBits::RDRF);
    EXPECT_EQ(cpu.memory.Read(0x102C), 'a');
}

// The standard chip's chain: the names the call stack shows, and PSEL.
TEST(ChipDescription, TheStandardChipsChain) {
    const SChipDescription& chip = Chips::kStandard;
    ASSERT_EQ(chip.sources.size(), 14u);
    EXPECT_EQ(chip.sources.front().name, "RTI interrupt");
    EXPECT_EQ(chip.sources.back().name, "SCI interrupt");
    EXPECT_EQ(chip.SourceOfVector(0x18)->unit, UnitKind::Spi);
    // Every PSEL code but IRQ's two raises exactly one source.
    for (int psel = 0; psel < 16; ++psel) {
        int raised = 0;
        for (const SInterruptSourceInfo& s : chip.sources)
            raised += s.psel == psel;
        EXPECT_EQ(raised, psel == 5 || psel == 6 ? 0 : 1) << psel;
    }
    CHc11Board board;
    EXPECT_EQ(&board.cpu.Unit<CSci>(), board.cpu.Find<CSci>(0));
    EXPECT_EQ(board.cpu.Find<CSci>(1), nullptr);
}

// A description whose instances do not agree with its rows and sources is
// refused with what is wrong; the standard chip and the test chip above pass.
TEST(ChipDescription, InstancesThatDisagreeWithTheRowsAreFound) {
    EXPECT_EQ(Chips::kStandard.Problem(), "");
    EXPECT_EQ(kTwoSciChip.Problem(), "");
    static constexpr SSciInstance kShifted[] = {{0x2A, 3, 0, 1, 13}};
    static constexpr SSciInstance kTimerSource[] = {{0x2B, 3, 0, 1, 0}};
    static constexpr SSciInstance kPortA[] = {{0x2B, 0, 0, 1, 13}};
    static constexpr SSpiInstance kSpiOnSciRows[] = {{0x2B, 0x09, 3, 12}};
    static std::array<SInterruptSourceInfo, 14> twoPsel3 = Chips::kEChain;
    twoPsel3[13].psel = 3;
    struct Case {
        SChipDescription chip;
        std::string_view problem;
    };
    const auto with = [](auto change) {
        SChipDescription chip = Chips::kStandard;
        change(chip);
        return chip;
    };
    const Case cases[] = {
        {with([](SChipDescription& c) { c.scis = kShifted; }),
         "an SCI's registers are not its rows"},
        {with([](SChipDescription& c) { c.scis = kTimerSource; }),
         "an SCI's source is not its own"},
        {with([](SChipDescription& c) { c.scis = kPortA; }),
         "an SCI's pins are not two pins of port C or D"},
        {with([](SChipDescription& c) { c.spis = kSpiOnSciRows; }),
         "an SPI's registers are not its rows"},
        {with([](SChipDescription& c) { c.sources = twoPsel3; }), "two sources with one PSEL code"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.chip.Problem(), c.problem);
}

// The EEPROM's array is the description's: none, or 2 KiB at 0x0800 (the
// 68HC811E2's, CONFIG's bits 7:4 zero), with PPROG and CONFIG there either
// way. A byte programmed at the last address stays there.
TEST(ChipDescription, TheEepromArrayIsTheDescriptions) {
    static constexpr SMemoryInfo kNone[] = {
        {MemoryKind::Ram, 0x0000, 256},
        {MemoryKind::BootRom, 0xBF00, 256},
        {MemoryKind::VectorRam, 0xFF00, 256},
    };
    static constexpr SMemoryInfo kPlaced[] = {
        {MemoryKind::Ram, 0x0000, 256},
        {MemoryKind::Eeprom, 0x0800, 2048, true},
        {MemoryKind::BootRom, 0xBF00, 256},
        {MemoryKind::VectorRam, 0xFF00, 256},
    };
    SChipDescription none = Chips::kStandard, placed = Chips::kStandard;
    none.memories = kNone;
    placed.memories = kPlaced;

    CHc11Cpu bare(none);
    bare.Unit<CEeprom>().SetConfigCell(0x0D);
    bare.Reset();
    EXPECT_EQ(bare.memory.View(0x103F), 0x0D);
    EXPECT_EQ(bare.Unit<CEeprom>().Size(), 0u);
    EXPECT_EQ(bare.memory.FindDevice(0xB600), nullptr);

    CHc11Cpu cpu(placed);
    cpu.Unit<CEeprom>().SetConfigCell(0x0D);
    cpu.Reset();
    ASSERT_EQ(cpu.memory.FindDevice(0x0800), cpu.eepromDevice);
    EXPECT_EQ(cpu.memory.FindDevice(0x0FFF), cpu.eepromDevice);
    EXPECT_EQ(cpu.memory.FindDevice(0xB600), nullptr);
    cpu.memory.Write(0x1035, 0x00);  // BPROT: nothing protected (a special mode)
    cpu.memory.Write(0x103B, 0x02);  // PPROG: EELAT
    cpu.memory.Write(0x0FFF, 0x5A);
    cpu.memory.Write(0x103B, 0x03);  // EELAT and EPGM
    cpu.cycleCount += CEeprom::kProgramCycles;
    cpu.memory.Write(0x103B, 0x00);
    EXPECT_EQ(cpu.memory.View(0x0FFF), 0x5A);
    EXPECT_EQ(cpu.memory.View(0x09FF), 0xFF) << "not a 512-byte array";
}
