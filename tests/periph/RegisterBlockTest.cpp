// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstring>
#include <tuple>
#include <vector>

#include "PeriphHelpers.h"
#include "support/Machine.h"
#include "core/RegisterBlockDevice.h"
#include "periph/Spi.h"
#include "periph/SpiLink.h"

namespace {

using namespace Reg;

TEST(RegisterBlock, LabelsOfTheMap) {
    const Machine m;
    struct Case {
        unsigned offset;
        const char* label;
    };
    const Case cases[] = {
        {0x00, "PORTA"},   {0x02, "PIOC"},      {0x05, "PORTCL"},    {0x0A, "PORTE"},
        {0x0D, "OC2D"},    {0x0E, "TCNT(H)"},   {0x0F, "TCNT(L)"},   {0x15, "TIC3(L)"},
        {0x1D, "TOC4(L)"}, {0x1E, "T14/O5(H)"}, {0x1F, "T14/05(L)"}, {0x20, "TCTL1"},
        {0x27, "PACNT"},   {0x2F, "SCDR"},      {0x34, "ADR4"},      {0x36, "EPROG2"},
        {0x39, "OPTION"},  {0x3C, "HPRIO"},     {0x3D, "INIT"},      {0x3F, "CONFIG"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(m.io.Label(c.offset), c.label) << c.offset;
    for (unsigned reserved : {0x01u, 0x06u, 0x37u, 0x38u})
        EXPECT_TRUE(m.io.Label(reserved).empty()) << reserved;
    int labelled = 0;
    for (unsigned o = 0; o < 64; ++o)
        labelled += !m.io.Label(o).empty();
    EXPECT_EQ(labelled, 60);
    EXPECT_TRUE(m.io.Label(64).empty());
}

TEST(RegisterBlock, SharedObjectsBehindOffsets) {
    Machine m;
    m.Put(0x01, 0x5A);
    for (unsigned o : {0x01u, 0x06u, 0x37u, 0x38u})
        EXPECT_EQ(m.Get(o), 0x5A) << o;
    // PORTCL writes port C; it reads what STRA latched.
    m.Put(DDRC, 0xFF);
    m.Put(PORTCL, 0x3C);
    EXPECT_EQ(m.Get(PORTC), 0x3C);
    EXPECT_EQ(m.Get(PORTCL), 0x00);
    // Timer pairs: high byte at the even offset, each byte reachable alone.
    m.Put(TOC3, 0x12);
    m.Put(TOC3 + 1, 0x34);
    EXPECT_EQ(m.io.toc3.Value(), 0x1234);
    m.io.tcnt.Store(0xBEEF);
    EXPECT_EQ(m.Get(TCNT), 0xBE);
    EXPECT_EQ(m.Get(TCNT + 1), 0xEF);
    // Every offset has an object; plain storage registers hold what is written.
    for (unsigned o : {0x2Bu, 0x3Eu}) {
        m.Put(o, 0xA5);
        EXPECT_EQ(m.Get(o), 0xA5) << o;
    }
    // The serial status register is read-only.
    m.Put(0x2E, 0x00);
    EXPECT_EQ(m.Get(0x2E), 0xC0);
}

TEST(RegisterBlock, FlagRegistersClearWrittenOnes) {
    struct Case {
        uint8_t written, left;
    };
    const Case cases[] = {{0xFF, 0x00}, {0x00, 0xF7}, {0x04, 0xF3}, {0x80, 0x77}};
    for (unsigned offset : {TFLG1, TFLG2}) {
        for (const Case& c : cases) {
            Machine m;
            static_cast<CByteRegister&>(m.io.At(offset)).value = 0xF7;
            m.Put(offset, c.written);
            EXPECT_EQ(m.Get(offset), c.left) << offset << " " << int(c.written);
        }
    }
}

TEST(RegisterBlock, CforcAlwaysReadsZero) {
    Machine m;
    m.io.cforc.value = 0x55;
    m.Put(CFORC, 0xF8);
    EXPECT_EQ(m.Get(CFORC), 0x00);
}

// INIT as on the chip: RAM and registers each at any 4 KiB boundary, the
// registers over the RAM where they overlap; one write in the first 64
// cycles in the normal modes, any number in the special modes; every reset
// puts both back.
TEST(RegisterBlock, InitPlacesRamAndRegistersOnceAfterReset) {
    Machine m;  // expanded mode, a normal one
    m.cpu.memory.Write(0x0050, 0x77);
    m.Put(INIT, 0x20);  // RAM to 0x2000, registers to 0x0000
    EXPECT_EQ(m.cpu.internalRam->start, 0x2000);
    EXPECT_EQ(m.cpu.registerBlockDevice->start, 0x0000);
    EXPECT_EQ(m.cpu.memory.Read(0x2050), 0x77);
    EXPECT_EQ(m.cpu.memory.Read(INIT), 0x20);
    m.cpu.memory.Write(INIT, 0x01);  // the second write is ignored
    EXPECT_EQ(m.cpu.registerBlockDevice->start, 0x0000);

    m.cpu.Reset();  // back home, and writable once again
    EXPECT_EQ(m.cpu.internalRam->start, 0x0000);
    EXPECT_EQ(m.cpu.registerBlockDevice->start, 0x1000);
    EXPECT_EQ(m.Get(INIT), 0x01);
    m.Put(INIT, 0x00);  // both at 0x0000: the registers win their 64 bytes
    EXPECT_EQ(m.cpu.memory.Read(0x0050), 0x77);
    m.cpu.memory.Write(0x000D, 0x5A);  // OC1D
    EXPECT_EQ(m.io.oc1d.value, 0x5A);
    EXPECT_EQ(m.cpu.memory.Read(INIT), 0x00);

    m.cpu.Reset();
    m.cpu.cycleCount = 64;  // the window has closed
    m.cpu.events.SyncAll();
    m.Put(INIT, 0x90);
    EXPECT_EQ(m.cpu.internalRam->start, 0x0000);
    EXPECT_EQ(m.Get(INIT), 0x01);

    // Special modes: any time, any number of times.
    m.io.hprio.value = 0x75;
    m.Put(INIT, 0x93);
    EXPECT_EQ(m.cpu.internalRam->start, 0x9000);
    EXPECT_EQ(m.cpu.registerBlockDevice->start, 0x3000);
    m.cpu.memory.Write(0x3000 + INIT, 0x01);
    EXPECT_EQ(m.cpu.registerBlockDevice->start, 0x1000);
    EXPECT_EQ(m.cpu.internalRam->start, 0x0000);
}

// In bootstrap mode HPRIO's RBOOT switches the bootstrap ROM: cleared, the
// board's RAM answers at 0xBF00-0xBFFF, its vectors included.
TEST(RegisterBlock, RbootSwitchesTheBootstrapRom) {
    Machine m;
    LoadFlow::Load(m.board, 2, 0x0000, "/nonexistent.s19");
    ASSERT_EQ(m.Get(HPRIO), 0xC5);
    EXPECT_EQ(m.cpu.memory.Read(0xBFF5), 0xF1);  // the ROM's XIRQ slot
    m.Put(HPRIO, 0x45);
    m.cpu.memory.Write(0xBFF5, 0x33);
    EXPECT_EQ(m.cpu.memory.Read(0xBFF5), 0x33);  // board RAM now
    m.Put(HPRIO, 0xC5);
    EXPECT_EQ(m.cpu.memory.Read(0xBFF5), 0xF1);
    // In a normal mode RBOOT is read-only.
    LoadFlow::Load(m.board, 3, 0x8000, "/nonexistent.s19");
    m.Put(HPRIO, 0xA5);
    EXPECT_EQ(m.Get(HPRIO), 0x25);
    EXPECT_FALSE(m.cpu.bootstrapRom->enabled);
}

// Time-protected and read-only bits: in the normal modes the protected bits
// take a write only in the first 64 cycles after reset; in the special
// modes always; unimplemented bits read 0.
TEST(RegisterBlock, ProtectedBitsByModeAndTime) {
    struct Case {
        const char* name;
        unsigned offset;
        uint8_t written;
        uint8_t early;    // read back after a write in the first 64 cycles
        uint8_t late;     // ... after one later on, in a normal mode
        uint8_t special;  // ... after one later on, in a special mode
    };
    // From the reset values OPTION 0x10, TMSK2 0x00, BPROT 0x1F.
    const Case cases[] = {
        {"OPTION all", 0x39, 0xFF, 0xFB, 0xD8, 0xFB},
        {"OPTION none", 0x39, 0x00, 0x00, 0x10, 0x00},
        {"TMSK2 all", TMSK2, 0xFF, 0xF3, 0xF0, 0xF3},
        {"BPROT clear", 0x35, 0x00, 0x00, 0x1F, 0x00},
        {"HPRIO PSEL", HPRIO, 0x0A, 0x2A, 0x0A, 0x0A},
    };
    for (const Case& c : cases) {
        Machine early;
        early.Put(c.offset, c.written);
        EXPECT_EQ(early.Get(c.offset), c.early) << c.name;
        for (bool special : {false, true}) {
            Machine m;
            m.cpu.cycleCount = 100;
            m.cpu.events.SyncAll();
            if (special) m.io.hprio.value = 0x75;
            m.Put(c.offset, c.written);
            EXPECT_EQ(m.Get(c.offset) & (c.offset == HPRIO ? 0x0F : 0xFF),
                      special ? c.special : c.late)
                << c.name << (special ? " special" : " late");
        }
    }
    // BPROT bits can always be set again; TCNT is read-only in normal modes.
    Machine m;
    m.Put(0x35, 0x00);
    m.cpu.cycleCount = 100;
    m.cpu.events.SyncAll();
    m.Put(0x35, 0x04);
    EXPECT_EQ(m.Get(0x35), 0x04);
    m.Put(0x35, 0x00);
    EXPECT_EQ(m.Get(0x35), 0x04);
    // HPRIO's mode bits: read-only in normal modes; in special modes SMOD
    // can be cleared but not set again.
    m.Put(HPRIO, 0xF5);
    EXPECT_EQ(m.Get(HPRIO), 0x25);
    m.io.hprio.value = 0x75;
    m.Put(HPRIO, 0x35);
    EXPECT_EQ(m.Get(HPRIO), 0x35);
    m.Put(HPRIO, 0x75);
    EXPECT_EQ(m.Get(HPRIO), 0x35);
}

// Register values after a reset of each mode, from a block full of 0xAA.
TEST(RegisterBlock, ResetValuesInEveryMode) {
    const uint8_t hprio[4] = {0xC5, 0x75, 0x05, 0x25};
    for (int mode = 0; mode < 4; ++mode) {
        Machine m;
        for (unsigned o = 0; o < 64; ++o)
            if (o != INIT) m.Put(o, 0xAA);
        m.io.tflg1.value = 0xFF;
        m.io.tflg2.value = 0xF0;
        // A write of SPDR goes to the shifter: a transfer puts 0xAA where it reads.
        struct : CSpiLink {
            uint8_t Exchange(uint8_t, uint32_t) override { return 0xAA; }
        } peer;
        m.cpu.Unit<CSpi>().SetLink(&peer);
        m.Put(DDRD, 0x38);
        m.Put(SPCR, 0x50);
        m.Put(0x2A, 0x00);
        m.cpu.cycleCount += 16;
        ASSERT_EQ(m.Get(0x2A), 0xAA);
        m.cpu.Unit<CSpi>().SetLink(nullptr);
        m.io.Reset(mode);
        struct Case {
            unsigned offset;
            uint8_t value;
        };
        const Case cases[] = {
            {PIOC, 0x03},
            {PORTB, 0x00},
            {DDRC, 0x00},
            {DDRD, 0x00},
            {CFORC, 0x00},
            {OC1M, 0x00},
            {OC1D, 0x00},
            {0x0E, 0x00},
            {0x0F, 0x00},
            {0x16, 0xFF},
            {0x17, 0xFF},
            {0x1E, 0xFF},
            {0x1F, 0xFF},
            {TCTL1, 0x00},
            {TCTL2, 0x00},
            {TMSK1, 0x00},
            {TFLG1, 0x00},
            {TMSK2, 0x00},
            {TFLG2, 0x00},
            {PACTL, 0x00},
            {PACNT, 0x00},
            {SPCR, 0x04},
            {0x29, 0x00},
            {0x2B, 0x00},
            {0x2C, 0x00},
            {0x2D, 0x00},
            {0x2E, 0xC0},
            {0x2F, 0x00},
            {0x30, 0x00},
            {0x31, 0x00},
            {0x34, 0x00},
            {0x35, 0x1F},
            {0x39, 0x10},
            {0x3A, 0x00},
            {0x3B, 0x00},
            {HPRIO, hprio[mode]},
            {INIT, 0x01},
            {0x3E, uint8_t(mode <= 1 ? 0x08 : 0x00)},  // TEST1.DISR in the special modes
            {CONFIG, 0x0C},
            // Left alone by the reset.
            {TIC1, 0xAA},
            {0x15, 0xAA},
            {0x2A, 0xAA},
            {0x36, 0xAA},
            {0x01, 0xAA},
        };
        for (const Case& c : cases)
            EXPECT_EQ(m.Get(c.offset), c.value) << "mode " << mode << " offset " << c.offset;
    }
}

TEST(RegisterBlock, ResetKindsAndStrobe) {
    Machine m;
    m.Put(DDRC, 0xFF);
    m.Put(DDRD, 0xFF);
    m.Put(PACTL, 0x80);
    m.Put(OC1M, 0xF8);
    m.Put(TCTL1, 0xFF);
    m.Put(PIOC, 0x02);
    m.Put(PORTB, 0x00);
    ASSERT_EQ(m.cpu.STRB.level, 0);
    m.io.Reset(3);
    for (int n = 0; n < 8; ++n) {
        EXPECT_EQ(m.io.portA.PinKindOf(n), n <= 2 || n == 7 ? PinKind::Input : PinKind::Output)
            << n;
        EXPECT_EQ(m.io.portC.PinKindOf(n), PinKind::Input) << n;
        EXPECT_EQ(m.io.portD.PinKindOf(n), PinKind::Input) << n;
        EXPECT_EQ(m.io.portE.PinKindOf(n), PinKind::Input) << n;
        EXPECT_EQ(m.io.portB.PinKindOf(n), PinKind::Output) << n;
    }
    EXPECT_EQ(m.cpu.STRB.level, 1);  // PIOC = 0x03 before the port B write
}

TEST(RegisterBlock, ConstructionKinds) {
    CHc11Cpu cpu;  // constructed and reset in special test mode
    // PORTA has PA7 Input after the reset, PA3-PA6 Output.
    EXPECT_EQ(cpu.io.portA.PinKindOf(0), PinKind::Input);
    EXPECT_EQ(cpu.io.portA.PinKindOf(3), PinKind::Output);
    EXPECT_EQ(cpu.io.portB.PinKindOf(5), PinKind::Output);
    EXPECT_EQ(cpu.io.portE.PinKindOf(5), PinKind::Input);
    EXPECT_EQ(cpu.io.hprio.value, 0x75);
    EXPECT_EQ(&cpu.io.Port(0), &cpu.io.portA);
    EXPECT_EQ(&cpu.io.Port(4), &cpu.io.portE);
}

// Pin kinds that TCTL1, OC1M and PACTL give port A, in write order.
TEST(RegisterBlock, PortAKindRules) {
    constexpr PinKind I = PinKind::Input, O = PinKind::Output, D = PinKind::Dedicated;
    struct Write {
        unsigned offset;
        uint8_t value;
    };
    struct Case {
        const char* name;
        std::vector<Write> writes;
        PinKind pa3, pa4, pa5, pa6, pa7;
    };
    const Case cases[] = {
        {"tctl1 field makes dedicated", {{TCTL1, 0x41}}, D, O, O, D, I},
        {"tctl1 zero with oc1m keeps dedicated", {{OC1M, 0x78}, {TCTL1, 0x00}}, D, D, D, D, I},
        {"tctl1 zero without oc1m gives output", {{TCTL1, 0xFF}, {TCTL1, 0x00}}, O, O, O, O, I},
        {"oc1m bit 7 leaves input pa7", {{OC1M, 0x80}}, O, O, O, O, I},
        {"pactl after oc1m bit 7", {{OC1M, 0x80}, {PACTL, 0x80}}, O, O, O, O, D},
        {"pactl ddra7 alone", {{PACTL, 0x80}}, O, O, O, O, O},
        {"oc1m bit 7 on output pa7", {{PACTL, 0x80}, {OC1M, 0x80}}, O, O, O, O, D},
        {"oc1m cleared with ddra7", {{PACTL, 0x80}, {OC1M, 0x80}, {OC1M, 0x00}}, O, O, O, O, O},
        {"oc1m cleared keeps tctl1 pins",
         {{TCTL1, 0x0C}, {OC1M, 0x30}, {OC1M, 0x00}},
         O,
         D,
         O,
         O,
         I},
        {"pactl cleared", {{PACTL, 0x80}, {OC1M, 0x80}, {PACTL, 0x00}}, O, O, O, O, I},
    };
    for (const Case& c : cases) {
        Machine m;
        for (const Write& w : c.writes)
            m.Put(w.offset, w.value);
        const PinKind want[5] = {c.pa3, c.pa4, c.pa5, c.pa6, c.pa7};
        for (int n = 3; n <= 7; ++n)
            EXPECT_EQ(m.io.portA.PinKindOf(n), want[n - 3]) << c.name << " PA" << n;
        for (int n = 0; n <= 2; ++n)
            EXPECT_EQ(m.io.portA.PinKindOf(n), I) << c.name;
    }
}

TEST(RegisterBlock, DdrSetsKindsButNotDedicatedPins) {
    Machine m;
    m.io.portC.SetPinKind(1, PinKind::Dedicated);
    m.Put(DDRC, 0x0F);
    EXPECT_EQ(m.Get(DDRC), 0x0F);
    for (int n = 0; n < 8; ++n) {
        const PinKind want = n == 1 ? PinKind::Dedicated : n < 4 ? PinKind::Output : PinKind::Input;
        EXPECT_EQ(m.io.portC.PinKindOf(n), want) << n;
    }
    // A bootstrap reset freezes PD0-PD5; DDRD only reaches PD6 and PD7.
    m.cpu.mode = 0;
    m.cpu.Reset();
    m.Put(DDRD, 0xFF);
    for (int n = 0; n < 8; ++n)
        EXPECT_EQ(m.io.portD.PinKindOf(n), n >= 6 ? PinKind::Output : PinKind::Dedicated) << n;
}

// A word load or store of a timer register takes two bus cycles and leaves
// both bytes as two byte accesses do (the every-cycle mode makes those),
// wherever INIT puts the block; a watched register byte is heard, byte by
// byte, high byte first.
TEST(RegisterBlock, TimerWordsReadAndWriteAsTwoBytes) {
    using Seen = std::tuple<uint16_t, uint8_t, bool>;
    struct Recorder : CMemoryWatcher {
        std::vector<Seen> seen;
        void Accessed(uint16_t a, uint8_t v, bool w) override { seen.emplace_back(a, v, w); }
    };
    struct Result {
        uint16_t toc3, d, x;
        uint32_t cycles;
        std::vector<Seen> seen;
        bool operator==(const Result&) const = default;
    };
    const auto run = [](uint16_t base, bool watched, bool everyCycle) {
        Machine m(Machine::Setup::VectorStubs);
        m.cpu.timerEveryCycle = everyCycle;
        m.Put(INIT, uint8_t(base >> 12));  // RAM stays at 0
        const uint8_t hi = uint8_t(base >> 8);
        Recorder rec;
        CMemoryMap::AddressBits bits{};
        for (const uint16_t a : {uint16_t(base + 0x1A), uint16_t(base + 0x1B)})
            bits[a >> 6] |= uint64_t(1) << (a & 63);
        if (watched) m.cpu.memory.SetWatcher(&rec, bits, bits);
        m.Poke(Machine::kCode, {0xCC, 0x12, 0x34,  // ldd #$1234
                                0xFD, hi, 0x1A,    // std TOC3
                                0xCC, 0x00, 0x00,  // ldd #0
                                0xFC, hi, 0x1A,    // ldd TOC3
                                0xFE, hi, 0x0E,    // ldx TCNT
                                0xFF, hi, 0x12});  // stx TIC2
        m.cpu.PC = Machine::kCode;
        const uint32_t before = m.cpu.cycleCount;
        for (int i = 0; i < 6; ++i)
            m.StepCycles();
        Result r{m.io.toc3.Value(), m.cpu.D(), m.cpu.X, m.cpu.cycleCount - before, rec.seen};
        EXPECT_EQ(m.io.tic2.Value(), r.x);
        m.cpu.memory.SetWatcher(nullptr, bits, bits);
        return r;
    };
    for (const uint16_t base : {uint16_t(0x1000), uint16_t(0x2000)}) {
        const uint16_t a = uint16_t(base + 0x1A), b = uint16_t(base + 0x1B);
        const std::vector<Seen> heard = {
            {a, 0x12, true}, {b, 0x34, true}, {a, 0x12, false}, {b, 0x34, false}};
        for (const bool watched : {false, true}) {
            const Result lazy = run(base, watched, false);
            EXPECT_EQ(lazy.toc3, 0x1234) << base;
            EXPECT_EQ(lazy.d, 0x1234) << base;
            EXPECT_EQ(lazy.cycles, 3u + 5 + 3 + 5 + 5 + 5) << base;
            EXPECT_EQ(lazy.seen, watched ? heard : std::vector<Seen>{}) << base;
            EXPECT_TRUE(lazy == run(base, watched, true)) << base << " watched " << watched;
        }
    }
}

}  // namespace
