// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "support/GnuListing.h"

#include <string>
#include <vector>

#include "PeriphHelpers.h"
#include "support/Machine.h"
#include "periph/Spi.h"
#include "periph/SpiLink.h"

namespace {

constexpr unsigned SPSR = Reg::Of("SPSR"), SPDR = Reg::Of("SPDR");

// Answers each byte with the next of `replies` and notes the cycle it is
// given, which is the processor's count at that moment.
struct Peer : CSpiLink {
    explicit Peer(CHc11Cpu& cpu_, std::vector<uint8_t> replies_ = {})
        : cpu(cpu_), replies(std::move(replies_)) {}
    uint8_t Exchange(uint8_t out, uint32_t cycle) override {
        EXPECT_EQ(cycle, cpu.cycleCount);
        sent.push_back(out);
        cycles.push_back(cycle);
        return next < replies.size() ? replies[next++] : 0x00;
    }
    CHc11Cpu& cpu;
    std::vector<uint8_t> replies;
    size_t next = 0;
    std::vector<uint8_t> sent;
    std::vector<uint32_t> cycles;
};

struct SpiMachine : Machine {
    // Advances the clock by n cycles with nothing else happening.
    void Wait(uint32_t n) { cpu.cycleCount += n; }
};

// A master transfer lasts eight SCK periods of the SPR rate; SPIF sets at
// its end and SPDR then reads what the other end shifted in.
TEST(Spi, MasterTransferTakesEightPeriodsOfTheRate) {
    const uint32_t periods[4] = {2, 4, 16, 32};
    for (uint8_t spr = 0; spr < 4; ++spr) {
        SpiMachine m;
        Peer peer(m.cpu, {0x5A});
        m.cpu.Unit<CSpi>().SetLink(&peer);
        m.Put(Reg::DDRD, 0x38);
        m.Put(Reg::SPCR, uint8_t(0x50 | spr));
        m.Put(SPDR, 0xC3);
        const uint32_t start = m.cpu.cycleCount;
        m.Wait(8 * periods[spr] - 1);
        EXPECT_EQ(m.Get(SPSR), 0x00) << int(spr);
        m.Wait(1);
        EXPECT_EQ(m.Get(SPSR), 0x80) << int(spr);
        EXPECT_EQ(m.Get(SPDR), 0x5A);
        EXPECT_EQ(m.Get(SPSR), 0x00);  // SPSR read, then SPDR: SPIF clear
        ASSERT_EQ(peer.sent, std::vector<uint8_t>{0xC3});
        EXPECT_EQ(peer.cycles[0], start + 8 * periods[spr]);
        m.cpu.Unit<CSpi>().SetLink(nullptr);
    }
}

TEST(Spi, WithoutALinkFfIsShiftedIn) {
    SpiMachine m;
    m.Put(Reg::DDRD, 0x38);
    m.Put(Reg::SPCR, 0x50);
    m.Put(SPDR, 0x00);
    m.Wait(16);
    EXPECT_EQ(m.Get(SPDR), 0xFF);
    // SPDR alone, without the SPSR read, leaves SPIF set.
    EXPECT_EQ(m.Get(SPSR), 0x80);
}

TEST(Spi, WriteDuringATransferSetsWcolAndIsLost) {
    SpiMachine m;
    Peer peer(m.cpu);
    m.cpu.Unit<CSpi>().SetLink(&peer);
    m.Put(Reg::DDRD, 0x38);
    m.Put(Reg::SPCR, 0x51);  // E/4: 32 cycles
    m.Put(SPDR, 0x11);
    m.Wait(10);
    m.Put(SPDR, 0x22);
    EXPECT_EQ(m.Get(SPSR), 0x40);
    m.Wait(22);
    EXPECT_EQ(m.Get(SPSR), 0xC0);
    m.Get(SPDR);  // after the SPSR read with both set: both clear
    EXPECT_EQ(m.Get(SPSR), 0x00);
    EXPECT_EQ(peer.sent, std::vector<uint8_t>{0x11});
    m.cpu.Unit<CSpi>().SetLink(nullptr);
}

// SS low on a master whose SS is an input: MODF, the SPI drops out of
// master mode and its DDRD bits clear; SPSR read then SPCR write clears it.
TEST(Spi, ModeFault) {
    SpiMachine m;
    m.Put(Reg::DDRD, 0x1B);  // SCK, MOSI and PD0-1 outputs, SS an input (low)
    m.Put(Reg::SPCR, 0xD0);  // SPIE, SPE, MSTR
    EXPECT_EQ(m.Get(SPSR), 0x10);
    EXPECT_EQ(m.Get(Reg::SPCR), 0x80);
    EXPECT_EQ(m.Get(Reg::DDRD), 0x03);
    EXPECT_EQ(m.io.portD.PinKindOf(3), PinKind::Input);
    EXPECT_NE(m.cpu.Unit<CSpi>().InterruptRequests(), 0u);
    m.Put(Reg::SPCR, 0x00);
    EXPECT_EQ(m.Get(SPSR), 0x00);
    EXPECT_EQ(m.cpu.Unit<CSpi>().InterruptRequests(), 0u);
    // With SS high there is no fault.
    m.io.portD.SetPin(5, 1);
    m.Put(Reg::SPCR, 0x50);
    EXPECT_EQ(m.Get(SPSR), 0x00);
    EXPECT_EQ(m.Get(Reg::SPCR), 0x50);
}

// Port D pins 2-5 under the SPI's rules, and back to DDRD when it is off.
TEST(Spi, PortDPins) {
    SpiMachine m;
    m.Put(Reg::DDRD, 0x3C);
    m.Put(Reg::SPCR, 0x5C);  // SPE, MSTR, CPOL, CPHA
    CPort& d = m.io.portD;
    EXPECT_EQ(d.PinKindOf(2), PinKind::Input);      // MISO
    EXPECT_EQ(d.PinKindOf(3), PinKind::Dedicated);  // MOSI
    EXPECT_EQ(d.PinKindOf(4), PinKind::Dedicated);  // SCK
    EXPECT_EQ(d.PinKindOf(5), PinKind::Output);     // SS as a plain output
    EXPECT_EQ(d.PinLevel(4), 1);                    // SCK rests at CPOL
    m.Put(Reg::PORTD, 0x00);                        // writes do not reach the SPI's pins
    EXPECT_EQ(d.PinLevel(4), 1);
    m.Put(Reg::SPCR, 0x4C);  // slave: MISO is the SPI's, the rest inputs
    EXPECT_EQ(d.PinKindOf(2), PinKind::Dedicated);
    EXPECT_EQ(d.PinKindOf(3), PinKind::Input);
    EXPECT_EQ(d.PinKindOf(5), PinKind::Input);
    m.Put(Reg::SPCR, 0x00);
    for (int n = 2; n <= 5; ++n)
        EXPECT_EQ(d.PinKindOf(n), PinKind::Output) << n;
}

// Notes each level a pin takes with its cycle.
struct Wave : CPinObserver {
    explicit Wave(CHc11Cpu& cpu_) : cpu(cpu_) {}
    void PinChanged(uint8_t level) override { edges.push_back({cpu.cycleCount, level}); }
    CHc11Cpu& cpu;
    std::vector<std::pair<uint32_t, uint8_t>> edges;
};

// SCK makes sixteen edges, one every half period; MOSI takes each bit at the
// start and the trailing edges (CPHA 0) or at the leading edges (CPHA 1).
TEST(Spi, SckAndMosiWaveforms) {
    for (uint8_t cpha : {0x00, 0x04}) {
        SpiMachine m;
        m.Put(Reg::DDRD, 0x38);
        m.Put(Reg::SPCR, uint8_t(0x51 | cpha));  // E/4: a half period of 2 cycles, CPOL 0
        Wave sck(m.cpu), mosi(m.cpu);
        m.io.portD.SetPinObserver(4, &sck);
        m.io.portD.SetPinObserver(3, &mosi);
        m.Put(SPDR, 0xA5);  // 1010 0101
        const uint32_t start = m.cpu.cycleCount;
        m.Wait(32);
        m.Get(SPSR);
        ASSERT_EQ(sck.edges.size(), 16u) << int(cpha);
        for (uint32_t e = 0; e < 16; ++e) {
            EXPECT_EQ(sck.edges[e].first, start + 2 * (e + 1)) << e;
            EXPECT_EQ(sck.edges[e].second, (e + 1) & 1) << e;
        }
        // The levels MOSI was given, bit 7 first, and when.
        ASSERT_EQ(mosi.edges.size(), 8u) << int(cpha);
        for (uint32_t k = 0; k < 8; ++k) {
            const uint32_t at = cpha ? start + 2 * (2 * k + 1) : start + 4 * k;
            EXPECT_EQ(mosi.edges[k].first, at) << k;
            EXPECT_EQ(mosi.edges[k].second, (0xA5 >> (7 - k)) & 1) << k;
        }
        m.io.portD.ClearPinObserver(4);
        m.io.portD.ClearPinObserver(3);
    }
}

// A program that sends three bytes and counts them in the SPI interrupt,
// through the vector at offset 0x18.
TEST(Spi, InterruptDrivenProgram) {
    const std::string base = std::string(VELMORA_PROGRAM_DIR) + "/periph_spi_master";
    CHc11Board board;
    ASSERT_TRUE(LoadFlow::Load(board, 3, 0x8000, base + ".s19"));
    CHc11Cpu& cpu = board.cpu;
    Peer peer(cpu, {0x01, 0x02, 0x03});
    cpu.Unit<CSpi>().SetLink(&peer);
    const uint16_t done = LabelAddress(base + ".lst", "done");
    for (int i = 0; i < 20000 && cpu.PC != done; ++i)
        cpu.Step();
    ASSERT_EQ(cpu.PC, done);
    EXPECT_EQ(peer.sent, (std::vector<uint8_t>{0x3C, 0xA5, 0x0F}));
    EXPECT_EQ(cpu.memory.Read(0x9010), 3);
    for (uint16_t i = 0; i < 3; ++i)
        EXPECT_EQ(cpu.memory.Read(uint16_t(0x9000 + i)), i + 1);
    cpu.Unit<CSpi>().SetLink(nullptr);
}

// HPRIO's PSEL raises the SPI above the real-time interrupt.
TEST(Spi, PselRaisesTheSpiSource) {
    for (uint8_t psel : {0x03, 0x05}) {
        Machine m;
        m.cpu.memory.Write(0xFFD8, 0x12);  // SPI vector
        m.cpu.memory.Write(0xFFD9, 0x34);
        m.cpu.memory.Write(0xFFF0, 0x56);  // RTI vector
        m.cpu.memory.Write(0xFFF1, 0x78);
        m.Put(Reg::HPRIO, uint8_t((m.Get(Reg::HPRIO) & 0xF0) | psel));
        m.Put(Reg::DDRD, 0x38);
        m.Put(Reg::SPCR, 0xD0);
        m.Put(SPDR, 0x00);
        m.cpu.cycleCount += 16;
        m.io.tmsk2.value = 0x40;
        m.io.tflg2.value = 0x40;
        m.cpu.CCR = 0;
        m.cpu.Step();
        EXPECT_EQ(m.cpu.PC, psel == 0x03 ? 0x1234 : 0x5678) << int(psel);
    }
}

}  // namespace

namespace {

// The SPI and the COP are caught up when observed; stepping them in every
// cycle gives the same transfers, resets and cycle counts.
TEST(ChipUnits, LazyAndEveryCycleAgree) {
    for (const char* name : {"periph_spi_master", "cli_cop"}) {
        const std::string base = std::string(VELMORA_PROGRAM_DIR) + "/" + name;
        std::vector<uint32_t> seen[2];
        for (int every = 0; every < 2; ++every) {
            CHc11Board board;
            board.configSetting[2] = 0x08;  // the COP on
            ASSERT_TRUE(LoadFlow::Load(board, 3, 0x8000, base + ".s19"));
            CHc11Cpu& cpu = board.cpu;
            cpu.timerEveryCycle = every == 1;
            Peer peer(cpu, {0x01, 0x02, 0x03});
            cpu.Unit<CSpi>().SetLink(&peer);
            for (int i = 0; i < 60000; ++i)
                cpu.Step();
            seen[every] = peer.cycles;
            seen[every].insert(seen[every].end(),
                               {cpu.cycleCount, cpu.chipResets, cpu.cyclesBeforeReset, cpu.PC});
            cpu.Unit<CSpi>().SetLink(nullptr);
        }
        EXPECT_EQ(seen[0], seen[1]) << name;
        // Three transfers, or two resets.
        const size_t n = seen[0].size();
        EXPECT_TRUE(n == 7 || (n == 4 && seen[0][1] == 2)) << name << " " << n;
    }
}

}  // namespace
