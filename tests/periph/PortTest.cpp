// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "PeriphHelpers.h"
#include "support/Machine.h"
#include "support/GnuListing.h"

#include <string>
#include <utility>
#include <vector>

namespace {

using namespace Reg;
using Log = std::vector<std::string>;

TEST(Port, WriteDrivesOutputPinsAndLatchesTheRest) {
    Machine m;
    m.Put(DDRC, 0xF0);
    m.Put(PORTC, 0xFF);
    EXPECT_EQ(m.Get(PORTC), 0xF0);
    // Port E has no Output pins at all.
    m.Put(PORTE, 0xFF);
    EXPECT_EQ(m.Get(PORTE), 0x00);
    // Turning an output back into an input never changes its level.
    m.Put(DDRC, 0x00);
    EXPECT_EQ(m.Get(PORTC), 0xF0);
}

// The data register is a latch: what a write gave pins that were inputs is
// driven when they become outputs (ports C and D, and PA7 through PACTL).
TEST(Port, LatchedDataIsDrivenWhenThePinBecomesAnOutput) {
    struct Case {
        const char* name;
        unsigned data, direction;
        uint8_t written, directionValue, expected;
    };
    const Case cases[] = {
        {"port C", PORTC, DDRC, 0xFF, 0xFF, 0xFF},
        {"port C half", PORTC, DDRC, 0xA5, 0x0F, 0x05},
        {"port D", PORTD, DDRD, 0x3C, 0xFF, 0x3C},
        {"PA7", PORTA, PACTL, 0x80, 0x80, 0x80},
    };
    for (const Case& c : cases) {
        Machine m;
        m.Put(c.data, c.written);
        EXPECT_EQ(m.Get(c.data) & c.directionValue, 0) << c.name;
        m.Put(c.direction, c.directionValue);
        EXPECT_EQ(m.Get(c.data) & c.directionValue, c.expected) << c.name;
    }
    // A pin made an output shows the latch, not the level it had as an input.
    Machine m;
    m.io.portC.SetPin(3, 1);
    m.Put(PORTC, 0x00);
    m.Put(DDRC, 0x08);
    EXPECT_EQ(m.Get(PORTC), 0x00);
}

// Who may change a pin of each kind: CPU write, SetPin, SetPinFromFunction.
TEST(Port, PinKindsDecideWhoDrives) {
    struct Case {
        PinKind kind;
        bool byWrite, bySetPin, byFunction;
    };
    const Case cases[] = {
        {PinKind::Input, false, true, false},
        {PinKind::Output, true, false, false},
        {PinKind::Dedicated, false, false, true},
    };
    for (const Case& c : cases) {
        Machine m;
        CPort& port = m.io.portD;
        port.SetPinKind(2, c.kind);
        m.Put(PORTD, 0x04);
        EXPECT_EQ(port.PinLevel(2), c.byWrite) << int(c.kind);
        PresetLevel(port, 2, 0);
        port.SetPin(2, 1);
        EXPECT_EQ(port.PinLevel(2), c.bySetPin) << int(c.kind);
        PresetLevel(port, 2, 0);
        port.SetPinFromFunction(2, 1);
        EXPECT_EQ(port.PinLevel(2), c.byFunction) << int(c.kind);
    }
}

// Listeners hear the outside's levels on their own pins, whatever the pins'
// kinds, before the port stores them; two on one port (two receivers' RxD
// pins) each hear only theirs.
TEST(Port, PinListenersHearTheirPins) {
    struct Log : CPinListener {
        explicit Log(CPort& p) : port(p) {}
        void PinDriven(int n, uint8_t level) override {
            heard.push_back({n, level, port.PinLevel(n)});
        }
        CPort& port;
        std::vector<std::vector<int>> heard;
    };
    CPort port;
    Log two(port), four(port);
    port.AddPinListener(two, 0x04);
    port.AddPinListener(four, 0x10);
    port.SetPinKind(2, PinKind::Dedicated);
    port.SetPinKind(4, PinKind::Input);
    port.SetPin(2, 1);
    port.SetPin(4, 1);
    port.SetPin(3, 1);
    using Heard = std::vector<std::vector<int>>;
    EXPECT_EQ(two.heard, (Heard{{2, 1, 0}}));   // a Dedicated pin, which SetPin leaves alone
    EXPECT_EQ(four.heard, (Heard{{4, 1, 0}}));  // told before the store
    EXPECT_EQ(port.PinLevel(4), 1);
}

TEST(Port, PortAOutsideLevels) {
    Machine m;
    CPortA& a = m.io.portA;
    a.SetPin(1, 1);
    EXPECT_EQ(a.PinLevel(1), 1);
    // PA3-PA6 never take a level from outside, whatever their kind.
    for (PinKind kind : {PinKind::Input, PinKind::Output, PinKind::Dedicated}) {
        a.SetPinKind(3, kind);
        a.SetPin(3, 1);
        EXPECT_EQ(a.PinLevel(3), 0) << int(kind);
    }
    a.SetPin(7, 1);  // PA7 Input after reset
    EXPECT_EQ(a.PinLevel(7), 1);
    m.Put(PORTA, 0x80);
    m.Put(PACTL, 0x80);  // PA7 now Output, driving the latched 1
    a.SetPin(7, 0);
    EXPECT_EQ(a.PinLevel(7), 1);
    // Out-of-range pins are ignored rather than aliased.
    a.SetPin(8, 1);
    a.SetPin(-1, 1);
    EXPECT_EQ(a.PinLevel(0), 0);
    EXPECT_EQ(m.Get(PORTA), 0x82);
}

TEST(Port, NotificationOrderOfCpuWriteAndStrobe) {
    Machine m;
    Log log;
    LogPortObserver portObs(log);
    LogPinObserver pin0(log, "pb0"), pin7(log, "pb7"), strb(log, "strb");
    m.io.portB.SetObserver(&portObs);
    m.io.portB.SetPinObserver(7, &pin7);
    m.io.portB.SetPinObserver(0, &pin0);
    m.cpu.STRB.observer = &strb;
    m.Put(PORTB, 0x81);
    EXPECT_EQ(log, (Log{"pb0=1", "pb7=1", "port=129", "strb=1"}));
    // The same value again: every store is reported, also without a change.
    log.clear();
    m.Put(PORTB, 0x81);
    EXPECT_EQ(log, (Log{"pb0=1", "pb7=1", "port=129", "strb=1"}));
}

// A pin observer is told as soon as its own pin is stored: the pins after it
// still have their old levels. Observers of pins that are not Output are not
// told.
TEST(Port, PinObserversSeeTheWriteInPinOrder) {
    Machine m;
    CPort& c = m.io.portC;
    Log log;
    struct Seen : CPinObserver {
        Seen(Log& log_, CPort& port_, std::string name_) : log(log_), port(port_), name(name_) {}
        void PinChanged(uint8_t level) override {
            log.push_back(name + "=" + std::to_string(level) + " sees " +
                          std::to_string(port.Read()));
        }
        Log& log;
        CPort& port;
        std::string name;
    };
    Seen pc2(log, c, "pc2"), pc3(log, c, "pc3"), pc5(log, c, "pc5");
    LogPortObserver portObs(log);
    m.Put(DDRC, 0xF7);  // PC3 Input
    c.SetPinObserver(5, &pc5);
    c.SetPinObserver(2, &pc2);
    c.SetPinObserver(3, &pc3);
    c.SetObserver(&portObs);
    m.Put(PORTC, 0xFF);
    EXPECT_EQ(log, (Log{"pc2=1 sees 7", "pc5=1 sees 55", "port=247"}));
    log.clear();
    m.Put(PORTC, 0x00);
    EXPECT_EQ(log, (Log{"pc2=0 sees 240", "pc5=0 sees 192", "port=0"}));
    // One watched Output pin alone.
    c.ClearPinObserver(2);
    log.clear();
    m.Put(PORTC, 0xFF);
    EXPECT_EQ(log, (Log{"pc5=1 sees 55", "port=247"}));
}

TEST(Port, NotificationsOfSetPinAndFunction) {
    Machine m;
    Log log;
    LogPortObserver portObs(log);
    LogPinObserver pin(log, "pin");
    CPort& c = m.io.portC;
    c.SetObserver(&portObs);
    c.SetPinObserver(2, &pin);
    c.SetPin(2, 1);  // Input after reset: stored
    EXPECT_EQ(log, (Log{"pin=1", "port=4"}));
    log.clear();
    m.Put(DDRC, 0xFF);  // Output now, driving the latched 0
    EXPECT_EQ(log, (Log{"pin=0", "port=0"}));
    log.clear();
    c.SetPin(2, 1);  // not stored, the port observer still hears
    EXPECT_EQ(log, (Log{"port=0"}));
    log.clear();
    c.SetPinFromFunction(2, 1);  // not Dedicated either
    EXPECT_EQ(log, (Log{"port=0"}));
    // Port A: the PA3 refusal is still announced.
    LogPortObserver aObs(log, "a");
    m.io.portA.SetObserver(&aObs);
    log.clear();
    m.io.portA.SetPin(3, 1);
    EXPECT_EQ(log, (Log{"a=0"}));
}

TEST(Port, ObserverAttachReplaceDetach) {
    Machine m;
    Log log;
    LogPortObserver first(log, "first"), second(log, "second");
    LogPinObserver p1(log, "p1"), p2(log, "p2");
    CPort& d = m.io.portD;
    m.Put(DDRD, 0xFF);
    d.SetObserver(&first);
    d.SetObserver(&second);
    d.SetObserver(nullptr);  // null leaves the current one
    EXPECT_EQ(d.Observer(), &second);
    d.SetPinObserver(0, &p1);
    d.SetPinObserver(0, &p2);
    d.SetPinObserver(0, nullptr);
    EXPECT_EQ(d.PinObserver(0), &p2);
    m.Put(PORTD, 0x01);
    EXPECT_EQ(log, (Log{"p2=1", "second=1"}));
    d.ClearObserver();
    d.ClearPinObserver(0);
    log.clear();
    m.Put(PORTD, 0x00);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(d.PinObserver(0), nullptr);
}

TEST(Port, DefaultObserverPrintsTheLine) {
    Machine m;
    CPortObserver plain;
    CPinObserver quiet;
    m.io.portB.SetObserver(&plain);
    m.io.portB.SetPinObserver(0, &quiet);
    testing::internal::CaptureStdout();
    m.Put(PORTB, 0x81);
    plain.PortChanged(0x40);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Port Updated: 1 0 0 0 0 0 0 1\nPort Updated: 0 1 0 0 0 0 0 0\n");
}

TEST(Port, StrobeFollowsPioc) {
    struct Case {
        uint8_t pioc;
        uint8_t before, after;
        int notified;
    };
    const Case cases[] = {
        {0x03, 0, 1, 1},  // INVB = 1: active high
        {0x02, 1, 0, 1},  // INVB = 0: active low
        {0x13, 0, 0, 0},  // HNDS: untouched
        {0x12, 1, 1, 0},
    };
    for (const Case& c : cases) {
        Machine m;
        Log log;
        LogPinObserver strb(log, "strb");
        m.cpu.STRB.observer = &strb;
        m.cpu.STRB.level = c.before;
        m.Put(PIOC, c.pioc);
        m.Put(PORTB, 0x00);
        EXPECT_EQ(m.cpu.STRB.level, c.after) << int(c.pioc);
        EXPECT_EQ(int(log.size()), c.notified) << int(c.pioc);
        m.cpu.STRB.observer = nullptr;
    }
    // Only a port B write pulses; other ports leave STRB alone.
    Machine m;
    m.Put(PIOC, 0x02);
    m.cpu.STRB.level = 1;
    m.Put(PORTC, 0x00);
    m.Put(PORTA, 0x00);
    EXPECT_EQ(m.cpu.STRB.level, 1);
}

TEST(Port, DedicatedBoardPinsStayFrozen) {
    CHc11Board board;
    board.SetBoardMode(3);
    board.SetStartAddress(0x8000);
    board.cpu.Reset();
    CIoRegisters& io = board.cpu.io;
    board.cpu.memory.Write(0x1000 + DDRC, 0xFF);
    board.cpu.memory.Write(0x1000 + PORTB, 0xFF);
    board.cpu.memory.Write(0x1000 + PORTC, 0xFF);
    io.portC.SetPin(0, 1);
    EXPECT_EQ(io.portB.Read(), 0x00);
    EXPECT_EQ(io.portC.Read(), 0x00);
    EXPECT_EQ(io.portC.PinKindOf(0), PinKind::Dedicated);
}

}  // namespace

namespace {

// A program that takes the parallel I/O interrupt on each rising edge of
// STRA and keeps what PORTCL latched.
TEST(ParallelIo, StraEdgesLatchPortcAndInterrupt) {
    const std::string base = std::string(VELMORA_PROGRAM_DIR) + "/periph_strobe";
    CHc11Board board;
    ASSERT_TRUE(LoadFlow::Load(board, 1, 0xC000, base + ".s19"));
    CHc11Cpu& cpu = board.cpu;
    const uint16_t idle = LabelAddress(base + ".lst", "idle");
    const uint16_t done = LabelAddress(base + ".lst", "done");
    auto runTo = [&](uint16_t pc) {
        for (int steps = 0; steps < 10000 && cpu.PC != pc; ++steps)
            cpu.Step();
        return cpu.PC == pc;
    };
    ASSERT_TRUE(runTo(idle));
    auto setPortC = [&](uint8_t v) {
        for (int n = 0; n < 8; ++n)
            cpu.io.portC.SetPin(n, uint8_t(v >> n & 1));
    };
    const uint8_t sent[3] = {0x5A, 0xC3, 0x01};
    for (uint8_t v : sent) {
        setPortC(v);
        cpu.Unit<CParallelIo>().SetStra(1);  // the active edge: latch, STAF, interrupt
        setPortC(0xFF);                      // later levels do not reach the latch
        for (int i = 0; i < 200; ++i)
            cpu.Step();
        EXPECT_EQ(cpu.io.pioc.value & 0x80, 0);  // the handler cleared STAF
        cpu.Unit<CParallelIo>().SetStra(0);      // a falling edge does nothing
        for (int i = 0; i < 50; ++i)
            cpu.Step();
        EXPECT_EQ(cpu.io.pioc.value & 0x80, 0);
    }
    ASSERT_TRUE(runTo(done));
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(cpu.memory.Read(uint16_t(0x0101 + i)), sent[i]) << i;
    EXPECT_EQ(cpu.Unit<CParallelIo>().PortCLatch(), 0x01);
}

// STAF clears only through a read of PIOC and then an access of PORTCL in a
// later cycle: an inspection window reading the block does not clear it.
TEST(ParallelIo, StafClearingSequence) {
    Machine m;
    m.Put(PIOC, 0x02);  // rising edges
    m.cpu.Unit<CParallelIo>().SetStra(1);
    EXPECT_EQ(m.Get(PIOC) & 0x80, 0x80);
    m.Put(PIOC, 0x02);  // a write leaves STAF
    EXPECT_EQ(m.Get(PIOC) & 0x80, 0x80);
    m.Get(PORTCL);  // the same cycle as the PIOC read: a window's refresh
    EXPECT_EQ(m.Get(PIOC) & 0x80, 0x80);
    ++m.cpu.cycleCount;
    m.Get(PORTCL);
    EXPECT_EQ(m.io.pioc.value & 0x80, 0);
    // Without the PIOC read first, PORTCL leaves it.
    m.cpu.Unit<CParallelIo>().SetStra(0);
    m.cpu.Unit<CParallelIo>().SetStra(1);
    ++m.cpu.cycleCount;
    m.Get(PORTCL);
    EXPECT_EQ(m.io.pioc.value & 0x80, 0x80);
}

// Pulsed handshake: a PORTCL write in the output handshake (or a read in the
// input handshake) asserts STRB for two E cycles; interlocked, until STRA's
// next active edge.
TEST(ParallelIo, HandshakeStrobeB) {
    struct Case {
        const char* name;
        uint8_t pioc;
        bool write;
    };
    const Case cases[] = {
        {"output pulsed", 0x1F, true},  // HNDS OIN PLS EGA INVB
        {"input pulsed", 0x17, false},  // HNDS PLS EGA INVB
        {"output interlocked", 0x1B, true},
    };
    for (const Case& c : cases) {
        Machine m;
        CHc11Cpu& cpu = m.cpu;
        struct Log : CPinObserver {
            explicit Log(CHc11Cpu& cpu_) : cpu(cpu_) {}
            void PinChanged(uint8_t level) override { seen.push_back({cpu.cycleCount, level}); }
            CHc11Cpu& cpu;
            std::vector<std::pair<uint32_t, uint8_t>> seen;
        } log(cpu);
        m.Put(PIOC, c.pioc);
        cpu.STRB.observer = &log;
        // STAA or LDAA $1005, then NOPs.
        const uint8_t code[] = {uint8_t(c.write ? 0xB7 : 0xB6), 0x10, 0x05, 0x01, 0x01, 0x01};
        for (unsigned i = 0; i < sizeof code; ++i)
            cpu.memory.Write(uint16_t(0xC000 + i), code[i]);
        cpu.PC = 0xC000;
        for (int i = 0; i < 4; ++i)
            cpu.Step();
        const uint32_t at =
            cpu.cycleCount - 3 - 3;  // the access, the last bus cycle of the load or store
        if (c.pioc & 0x04) {
            ASSERT_EQ(log.seen.size(), 2u) << c.name;
            EXPECT_EQ(log.seen[0], std::make_pair(at, uint8_t(1))) << c.name;
            EXPECT_EQ(log.seen[1], std::make_pair(at + 2, uint8_t(0))) << c.name;
        } else {
            ASSERT_EQ(log.seen.size(), 1u) << c.name;
            EXPECT_EQ(cpu.STRB.level, 1) << c.name;
            cpu.Unit<CParallelIo>().SetStra(1);
            EXPECT_EQ(cpu.STRB.level, 0) << c.name;
        }
        cpu.STRB.observer = nullptr;
    }
}

}  // namespace
