// The serial port against hand-worked cycle counts: at BAUD 0x30 a bit is
// 16 x 13 = 208 E cycles (9615 baud), a frame 10 bits = 2080 cycles.
#include <gtest/gtest.h>

#include "support/GnuListing.h"

#include <string>
#include <utility>
#include <vector>

#include "PeriphHelpers.h"
#include "support/Machine.h"
#include "periph/Sci.h"
#include "periph/SciHost.h"

namespace {

using namespace SciBits;

constexpr unsigned BAUD = Reg::Of("BAUD"), SCCR1 = Reg::Of("SCCR1"), SCCR2 = Reg::Of("SCCR2"),
                   SCSR = Reg::Of("SCSR"), SCDR = Reg::Of("SCDR");
constexpr uint32_t kBit = 208, kFrame = 2080;
constexpr uint32_t kStopSample = 9 * kBit + 10 * 13;  // 2002: RDRF, OR, FE
constexpr uint32_t kIdle = 9 * kBit + kFrame;         // 3952: IDLE

struct LogHost : CSciHost {
    void SciTransmitted(uint8_t byte, uint32_t cycle) override { sent.push_back({byte, cycle}); }
    void SciBreakSent(uint32_t cycle) override { breaks.push_back(cycle); }
    std::vector<std::pair<uint8_t, uint32_t>> sent;
    std::vector<uint32_t> breaks;
};

// The level changes of one pin, with the cycle of each.
struct EdgeLog : CPinObserver {
    explicit EdgeLog(const uint32_t& clock_) : clock(clock_) {}
    void PinChanged(uint8_t level) override {
        if (edges.empty() || edges.back().first != level) edges.push_back({level, clock});
    }
    const uint32_t& clock;
    std::vector<std::pair<uint8_t, uint32_t>> edges;
};

struct SciMachine : Machine {
    CSci& sci = cpu.Unit<CSci>();
    LogHost host;
    static constexpr uint32_t t0 = 10000;
    SciMachine() {
        sci.SetHost(&host);
        At(t0);
        Put(BAUD, 0x30);
    }
    ~SciMachine() {
        sci.SetHost(nullptr);
        io.portD.ClearPinObserver(0);
        io.portD.ClearPinObserver(1);
    }
    // The clock at `cycle`, with every event up to it synced.
    void At(uint32_t cycle) {
        cpu.cycleCount = cycle;
        cpu.events.SyncIfDue();
    }
    uint8_t StatusAt(uint32_t cycle) {
        At(cycle);
        return sci.Status();
    }
    // The first step of the clearing sequences, then the SCDR access.
    void Send(uint8_t byte) {
        (void)Get(SCSR);
        Put(SCDR, byte);
    }
    uint8_t Receive() {
        (void)Get(SCSR);
        return Get(SCDR);
    }
    void Queue(const std::string& bytes, CSci::Pacing pacing = CSci::Pacing::Paced) {
        sci.QueueInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), pacing);
    }
};

TEST(Sci, BitTimeFromPrescalerAndDivider) {
    const std::pair<uint8_t, uint32_t> cases[] = {
        {0x00, 16},      {0x10, 48},        {0x20, 64}, {0x30, 208}, {0x31, 416},
        {0x33, 208 * 8}, {0x37, 208 * 128}, {0xC0, 16},  // TCLR and SCP2 change nothing
    };
    for (const auto& [baud, bit] : cases)
        EXPECT_EQ(CSci::BitTimeOf(baud), bit) << int(baud);
}

// TE queues a preamble of ten ones at the next edge of the bit clock; the
// byte written meanwhile follows it, LSB first, and reaches the host as its
// stop bit ends. TDRE rises as the byte moves into the shifter, TC when the
// frame ends with nothing queued.
TEST(Sci, TransmitsAfterThePreambleBitByBit) {
    SciMachine m;
    const uint32_t t0 = SciMachine::t0;
    EdgeLog pd1(m.cpu.cycleCount);
    m.io.portD.SetPinObserver(1, &pd1);
    m.Put(SCCR2, TE);
    EXPECT_EQ(m.io.portD.PinKindOf(1), PinKind::Dedicated);
    m.Send('A');
    EXPECT_EQ(m.sci.Status() & (TDRE | TC), 0);
    const uint32_t start = t0 + kBit + kFrame;  // after the preamble
    EXPECT_EQ(m.StatusAt(start - 1) & TDRE, 0);
    EXPECT_EQ(m.StatusAt(start) & TDRE, TDRE);
    EXPECT_EQ(m.StatusAt(start + kFrame - 1) & TC, 0);
    EXPECT_TRUE(m.host.sent.empty());
    EXPECT_EQ(m.StatusAt(start + kFrame) & TC, TC);
    ASSERT_EQ(m.host.sent.size(), 1u);
    EXPECT_EQ(m.host.sent[0], (std::pair<uint8_t, uint32_t>{'A', start + kFrame}));
    // 'A' = 0x41: start 0, data 1 0 0 0 0 0 1 0, stop 1.
    const std::vector<std::pair<uint8_t, uint32_t>> edges = {
        {1, t0},
        {0, start},
        {1, start + kBit},
        {0, start + 2 * kBit},
        {1, start + 7 * kBit},
        {0, start + 8 * kBit},
        {1, start + 9 * kBit},
    };
    EXPECT_EQ(pd1.edges, edges);
    // TE off with nothing in the shifter gives PD1 back to port D.
    m.Put(SCCR2, 0);
    EXPECT_EQ(m.io.portD.PinKindOf(1), PinKind::Input);
}

TEST(Sci, DoubleBufferedFramesFollowBackToBack) {
    SciMachine m;
    m.Put(SCCR2, TE);
    m.At(SciMachine::t0 + 5000);  // the preamble is over
    m.Send('x');
    const uint32_t edge = SciMachine::t0 + 25 * kBit;  // the next edge after t0 + 5000
    EXPECT_EQ(m.StatusAt(edge - 1) & TDRE, 0);
    EXPECT_EQ(m.StatusAt(edge) & TDRE, TDRE);
    m.Send('y');  // into TDR while 'x' shifts
    EXPECT_EQ(m.sci.Status() & TDRE, 0);
    m.At(edge + 3 * kFrame);
    ASSERT_EQ(m.host.sent.size(), 2u);
    EXPECT_EQ(m.host.sent[0], (std::pair<uint8_t, uint32_t>{'x', edge + kFrame}));
    EXPECT_EQ(m.host.sent[1], (std::pair<uint8_t, uint32_t>{'y', edge + 2 * kFrame}));
    EXPECT_EQ(m.sci.Status() & (TDRE | TC), TDRE | TC);
}

// Without the SCSR read that saw TDRE set, an SCDR write is no request to
// send; nine-bit frames take T8 and last eleven bit times.
TEST(Sci, WriteWithoutClearingSequenceSendsNothingAndNineBitFramesAreLonger) {
    SciMachine m;
    m.Put(SCCR2, TE);
    m.At(SciMachine::t0 + 5000);
    m.Put(SCDR, 'z');
    m.At(SciMachine::t0 + 20000);
    EXPECT_TRUE(m.host.sent.empty());
    EXPECT_EQ(m.sci.Status() & TDRE, TDRE);

    m.Put(SCCR1, M | T8);
    m.Send('n');
    const uint32_t edge = SciMachine::t0 + 97 * kBit;  // next edge after t0 + 20000
    m.At(edge + 11 * kBit - 1);
    EXPECT_TRUE(m.host.sent.empty());
    m.At(edge + 11 * kBit);
    ASSERT_EQ(m.host.sent.size(), 1u);
    EXPECT_EQ(m.host.sent[0].first, 'n');
}

TEST(Sci, BreakHoldsTxdLowForAFrame) {
    SciMachine m;
    EdgeLog pd1(m.cpu.cycleCount);
    m.io.portD.SetPinObserver(1, &pd1);
    m.Put(SCCR2, TE);
    m.At(SciMachine::t0 + 5000);
    m.Put(SCCR2, TE | SBK);
    m.Put(SCCR2, TE);  // one break is queued even if SBK is cleared at once
    const uint32_t edge = SciMachine::t0 + 25 * kBit;
    m.At(edge + 2 * kFrame);
    ASSERT_EQ(m.host.breaks, (std::vector<uint32_t>{edge + kFrame}));
    ASSERT_GE(pd1.edges.size(), 3u);
    EXPECT_EQ(pd1.edges[1], (std::pair<uint8_t, uint32_t>{0, edge}));
    EXPECT_EQ(pd1.edges[2], (std::pair<uint8_t, uint32_t>{1, edge + kFrame}));
}

// A paced byte starts once RE is set (the transmitter has long been quiet);
// RDRF comes with the stop bit's sample, IDLE a frame time of high line after
// the stop bit began; SCSR then SCDR clears them. PD0 shows the frame.
TEST(Sci, ReceivesWithRdrfAndIdleAtTheirCycles) {
    SciMachine m;
    EdgeLog pd0(m.cpu.cycleCount);
    m.io.portD.SetPinObserver(0, &pd0);
    m.Queue("x");
    const uint32_t r0 = SciMachine::t0 + 100;
    m.At(r0);
    m.Put(SCCR2, RE);
    EXPECT_EQ(m.io.portD.PinKindOf(0), PinKind::Dedicated);
    EXPECT_EQ(m.StatusAt(r0 + kStopSample - 1) & RDRF, 0);
    EXPECT_EQ(m.StatusAt(r0 + kStopSample) & (RDRF | FE | OR), RDRF);
    EXPECT_EQ(m.StatusAt(r0 + kIdle - 1) & IDLE, 0);
    EXPECT_EQ(m.StatusAt(r0 + kIdle) & IDLE, IDLE);
    // 'x' = 0x78: start 0, data 0 0 0 1 1 1 1 0, stop 1.
    const std::vector<std::pair<uint8_t, uint32_t>> edges = {
        {1, r0}, {0, r0}, {1, r0 + 4 * kBit}, {0, r0 + 8 * kBit}, {1, r0 + 9 * kBit}};
    EXPECT_EQ(pd0.edges, edges);  // RE drives the idle line, then the start bit
    EXPECT_EQ(m.View(SCSR) & RDRF, RDRF);  // a window showing the registers
    EXPECT_EQ(m.View(SCDR), 'x');
    EXPECT_EQ(m.sci.Status() & (RDRF | IDLE), RDRF | IDLE) << "a window clears nothing";
    EXPECT_EQ(m.Get(SCDR), 'x') << "a read of SCDR alone returns the byte";
    EXPECT_EQ(m.sci.Status() & (RDRF | IDLE), RDRF | IDLE) << "and clears nothing";
    EXPECT_EQ(m.Receive(), 'x');
    EXPECT_EQ(m.sci.Status() & (RDRF | IDLE), 0);
    m.At(r0 + 50000);
    EXPECT_EQ(m.sci.Status() & IDLE, 0) << "IDLE needs a character first";
}

// Paced, the next byte waits until the program has read the last one and its
// own output has been quiet for a frame time; unpaced, bytes follow back to
// back and a slow program loses the second to OR.
TEST(Sci, PacedInputWaitsForTheProgramUnpacedOverruns) {
    {
        SciMachine m;
        m.Queue("ab");
        const uint32_t r0 = SciMachine::t0 + 100;
        m.At(r0);
        m.Put(SCCR2, RE | TE);
        m.At(r0 + 10000);
        EXPECT_EQ(m.sci.Status() & (RDRF | OR), RDRF);
        EXPECT_EQ(m.Receive(), 'a');
        EXPECT_EQ(m.StatusAt(r0 + 10000 + kStopSample - 1) & RDRF, 0);
        EXPECT_EQ(m.StatusAt(r0 + 10000 + kStopSample) & RDRF, RDRF);
        EXPECT_EQ(m.Receive(), 'b');
        EXPECT_EQ(m.sci.Status() & OR, 0);
    }
    {
        SciMachine m;
        m.Queue("abc", CSci::Pacing::Unpaced);
        const uint32_t r0 = SciMachine::t0 + 100;
        m.At(r0);
        m.Put(SCCR2, RE);
        EXPECT_EQ(m.StatusAt(r0 + kFrame + kStopSample - 1) & OR, 0);
        EXPECT_EQ(m.StatusAt(r0 + kFrame + kStopSample) & (RDRF | OR), RDRF | OR);
        m.At(r0 + 3 * kFrame);
        EXPECT_EQ(m.sci.InputQueued(), 0u);
        EXPECT_EQ(m.Receive(), 'a') << "the byte in the buffer is kept";
        EXPECT_EQ(m.sci.Status() & (RDRF | OR), 0);
    }
}

TEST(Sci, BreakSetsFramingError) {
    SciMachine m;
    m.sci.QueueBreak();
    m.Queue("k");
    const uint32_t r0 = SciMachine::t0 + 100;
    m.At(r0);
    m.Put(SCCR2, RE);
    EXPECT_EQ(m.StatusAt(r0 + kStopSample) & (RDRF | FE), RDRF | FE);
    EXPECT_EQ(m.Receive(), 0x00);
    EXPECT_EQ(m.sci.Status() & (RDRF | FE), 0);
    m.At(r0 + 20000);
    EXPECT_EQ(m.Receive(), 'k');
}

// RWU inhibits every receiver flag. WAKE = 0: a frame time of idle line after
// the RWU write and the last stop bit wakes the receiver (and sets no IDLE); WAKE = 1: the first
// byte with its MSB set wakes it and is received.
TEST(Sci, ReceiverWakeUp) {
    {
        SciMachine m;
        const uint32_t r0 = SciMachine::t0 + 100;
        m.At(r0);
        m.Put(SCCR2, RE | RWU);
        m.Queue("pq", CSci::Pacing::Unpaced);
        EXPECT_EQ(m.StatusAt(r0 + 2 * kFrame) & (RDRF | OR), 0);
        EXPECT_EQ(m.sci.Control2() & RWU, RWU);
        // The line has been idle since the second stop bit began.
        const uint32_t quiet = r0 + kFrame + 9 * kBit;
        m.At(quiet + kFrame - 1);
        EXPECT_EQ(m.sci.Control2() & RWU, RWU);
        m.At(quiet + kFrame);
        EXPECT_EQ(m.sci.Control2() & RWU, 0);
        EXPECT_EQ(m.sci.Status() & IDLE, 0);
    }
    {
        SciMachine m;
        const uint32_t r0 = SciMachine::t0 + 100;
        m.At(r0);
        m.Put(SCCR1, WAKE);
        m.Put(SCCR2, RE | RWU);
        m.Queue("\x05\x85", CSci::Pacing::Unpaced);
        EXPECT_EQ(m.StatusAt(r0 + kFrame) & RDRF, 0);
        EXPECT_EQ(m.StatusAt(r0 + kFrame + kStopSample) & RDRF, RDRF);
        EXPECT_EQ(m.sci.Control2() & RWU, 0);
        EXPECT_EQ(m.Receive(), 0x85);
    }
}

// Each source requests while its flag and its enable bit are both set.
TEST(Sci, InterruptSources) {
    struct Case {
        const char* name;
        uint8_t enables;
        bool requests;
    };
    SciMachine m;
    const uint32_t sci = InterruptBit(InterruptSource::Sci);
    // After the reset TDRE and TC are set and nothing is received.
    const Case idle[] = {{"TIE", TIE, true},
                         {"TCIE", TCIE, true},
                         {"RIE", RIE, false},
                         {"ILIE", ILIE, false},
                         {"none", 0, false}};
    for (const Case& c : idle) {
        m.Put(SCCR2, c.enables);
        EXPECT_EQ(m.cpu.interrupts.Pending() & sci, c.requests ? sci : 0) << c.name;
    }
    m.Queue("ab", CSci::Pacing::Unpaced);
    m.Put(SCCR2, RE);
    const uint32_t r0 = m.cpu.cycleCount;
    m.At(r0 + kStopSample);
    m.Put(SCCR2, RE | RIE);
    EXPECT_EQ(m.cpu.interrupts.Pending() & sci, sci) << "RDRF";
    m.At(r0 + kFrame + kStopSample);
    EXPECT_EQ(m.Receive(), 'a');  // clears RDRF and OR
    m.At(r0 + 2 * kFrame + kIdle);
    EXPECT_EQ(m.sci.Status() & (RDRF | IDLE), IDLE);
    EXPECT_EQ(m.cpu.interrupts.Pending() & sci, 0u) << "RIE does not cover IDLE";
    m.Put(SCCR2, RE | ILIE);
    EXPECT_EQ(m.cpu.interrupts.Pending() & sci, sci) << "IDLE";
}

struct EchoRun {
    std::vector<std::pair<uint8_t, uint32_t>> sent;
    uint8_t count = 0;
};

// The echo program takes each byte in its receive interrupt (vector 0xFFD6)
// and sends it back; peripherals synced in every cycle give the same bytes
// at the same cycles as peripherals caught up at their events.
EchoRun RunEcho(bool everyCycle) {
    const std::string base = std::string(VELMORA_PROGRAM_DIR) + "/periph_sci_echo";
    CHc11Board board;
    EchoRun run;
    if (!LoadFlow::Load(board, 3, 0x8000, base + ".s19")) return run;
    CHc11Cpu& cpu = board.cpu;
    cpu.timerEveryCycle = everyCycle;
    LogHost host;
    cpu.Unit<CSci>().SetHost(&host);
    const std::string text = "Hello, 68HC11\r";
    cpu.Unit<CSci>().QueueInput(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    for (int i = 0; i < 200000 && cpu.memory.Read(0x0100) < text.size(); ++i)
        cpu.Step();
    for (int i = 0; i < 2000; ++i)
        cpu.Step();
    cpu.Unit<CSci>().SetHost(nullptr);
    run.sent = host.sent;
    run.count = cpu.memory.Read(0x0100);
    return run;
}

TEST(SciProgram, EchoThroughTheReceiveInterrupt) {
    const EchoRun lazy = RunEcho(false);
    ASSERT_EQ(lazy.count, 14);
    std::string echoed;
    for (const auto& [byte, cycle] : lazy.sent)
        echoed += char(byte);
    EXPECT_EQ(echoed, "Hello, 68HC11\r");
    for (size_t i = 1; i < lazy.sent.size(); ++i)
        EXPECT_GE(lazy.sent[i].second - lazy.sent[i - 1].second, kFrame) << i;
    const EchoRun exact = RunEcho(true);
    EXPECT_EQ(exact.sent, lazy.sent);
}

}  // namespace
