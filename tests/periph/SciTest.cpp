// SPDX-License-Identifier: GPL-3.0-or-later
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
    EXPECT_EQ(pd0.edges, edges);           // RE drives the idle line, then the start bit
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

constexpr bool Before(uint32_t a, uint32_t b) {
    return a < b;
}

// The receiver on its pin: PD0 driven from outside, one level per cycle as
// `line` gives it, from `from` to `to`.
template <typename Line>
void DrivePd0(SciMachine& m, uint32_t from, uint32_t to, Line line) {
    uint8_t last = 1;
    for (uint32_t t = from; t < to; ++t) {
        const uint8_t level = line(t) ? 1 : 0;
        if (level == last) continue;
        m.At(t);
        m.io.portD.SetPin(0, level);
        last = level;
    }
}

// A frame from `start` on: start bit, eight data bits LSB first, `stop`; the
// line high again after it.
bool FrameLevel(uint32_t t, uint32_t start, uint8_t byte, bool stop = true) {
    if (Before(t, start)) return true;
    const uint32_t bit = (t - start) / kBit;
    if (bit == 0) return false;
    if (bit <= 8) return (byte >> (bit - 1)) & 1;
    return bit == 9 ? stop : true;
}

// The start edge falls 5 cycles before an RT tick (BAUD was written at t0,
// the RT period is 13): RT1 is at kRt1, and RTj of bit b at Rt(b, j).
constexpr uint32_t kStart = SciMachine::t0 + 1000 - 1;
constexpr uint32_t kRt1 = SciMachine::t0 + 1001;
constexpr uint32_t Rt(uint32_t bit, uint32_t j) {
    return kRt1 + (16 * bit + j - 1) * 13;
}

// Start bit qualification, the majority of RT8/RT9/RT10 and NF, FE: each case
// a frame with the level inverted over [glitchFrom, glitchTo), and what the
// receiver makes of it at the stop bit's RT10.
TEST(Sci, ReceivesThePinWithTheRtClock) {
    struct Case {
        const char* what;
        uint8_t byte;
        bool stop;
        uint32_t glitchFrom, glitchTo;
        uint8_t flags;  // RDRF, NF, FE, OR
    };
    const Case cases[] = {
        {"clean", 'A', true, 0, 0, RDRF},
        {"RT9 of bit 3 only", 0x00, true, Rt(3, 9) - 2, Rt(3, 9) + 2, RDRF | NF},
        {"RT8 and RT9 of bit 3", 0x00, true, Rt(3, 8) - 2, Rt(3, 9) + 2, RDRF | NF},
        {"RT10 of the stop bit", 'A', true, Rt(9, 10) - 2, Rt(9, 10) + 2, RDRF | NF},
        {"low stop bit", 'A', false, 0, 0, RDRF | FE},
        {"RT5 of the start bit", 'A', true, Rt(0, 5) - 2, Rt(0, 5) + 2, RDRF | NF},
        {"RT3 and RT5 of the start bit", 'A', true, Rt(0, 3) - 2, Rt(0, 5) + 2, 0},
        {"the start bit's end (RT8 on)", 'A', true, Rt(0, 8) - 2, Rt(0, 16), RDRF | NF},
        {"RT9 of the start bit", 'A', true, Rt(0, 9) - 2, Rt(0, 9) + 2, RDRF | NF},
    };
    for (const Case& c : cases) {
        SciMachine m;
        m.At(SciMachine::t0 + 100);
        m.Put(SCCR2, RE);
        const uint32_t end = Rt(9, 10);
        DrivePd0(m, kStart - 10, end + 1, [&](uint32_t t) {
            const bool glitch = !Before(t, c.glitchFrom) && Before(t, c.glitchTo);
            return FrameLevel(t, kStart, c.byte, c.stop) != glitch;
        });
        m.At(end - 1);
        EXPECT_EQ(m.sci.Status() & RDRF, 0) << c.what;
        m.At(end);
        EXPECT_EQ(m.sci.Status() & (RDRF | NF | FE | OR), c.flags) << c.what;
        uint8_t expected = c.byte;
        if (std::string(c.what) == "RT8 and RT9 of bit 3") expected = 0x04;
        if (c.flags & RDRF) {
            EXPECT_EQ(m.Receive(), expected) << c.what;
        }
    }
}

// Back to back, a frame that completes while RDRF is set sets OR and is lost;
// a frame time of high line after the stop bit sets IDLE; PD0 shows the line;
// a low that fewer than three high RT samples preceded is no start bit, and
// the search goes on to the next one.
TEST(Sci, PinFramesOverrunIdleAndStartSearch) {
    SciMachine m;
    m.At(SciMachine::t0 + 100);
    m.Put(SCCR2, RE);
    const uint32_t second = kStart + kFrame;
    DrivePd0(m, kStart - 10, second + kFrame, [&](uint32_t t) {
        return Before(t, second) ? FrameLevel(t, kStart, 'a') : FrameLevel(t, second, 'b');
    });
    EXPECT_EQ(m.io.portD.PinLevel(0), 1);
    EXPECT_EQ(m.StatusAt(Rt(9, 10) + kFrame) & (RDRF | OR), RDRF | OR);
    const uint32_t idle = Rt(9, 1) + kFrame + kFrame;  // from the second stop bit
    EXPECT_EQ(m.StatusAt(idle - 1) & IDLE, 0);
    EXPECT_EQ(m.StatusAt(idle) & IDLE, IDLE);
    EXPECT_EQ(m.Receive(), 'a') << "the byte in the buffer is kept";
    EXPECT_EQ(m.sci.Status() & (RDRF | OR | IDLE), 0);

    // A break on the pin reads as 0x00 with FE. While the line stays low no
    // start bit follows; a high of two RT samples then a low is none either;
    // the next frame after a longer high is received.
    const uint32_t t1 = idle + 5000, t2 = t1 + 3 * kFrame;
    DrivePd0(m, t1, t1 + 6 * kFrame, [&](uint32_t t) {
        if (Before(t, t2)) return false;
        if (Before(t, t2 + 26)) return true;
        if (Before(t, t2 + 300)) return false;
        return FrameLevel(t, t2 + 2 * kFrame, 'z');
    });
    EXPECT_EQ(m.sci.Status() & (RDRF | NF | FE | OR), RDRF | FE);
    EXPECT_EQ(m.Receive(), 0x00);
    m.At(t1 + 6 * kFrame);
    EXPECT_EQ(m.sci.Status() & (RDRF | NF | FE | OR), RDRF);
    EXPECT_EQ(m.Receive(), 'z');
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

// The pin program waits for RDRF and keeps SCSR and SCDR: PD0 driven
// between its steps with a frame ('S', noise on one sample of bit 2) gives the
// same flags, byte and cycles whether the peripherals are synced in every
// cycle or caught up at their events.
std::vector<uint32_t> RunPinFrame(bool everyCycle) {
    CHc11Board board;
    if (!LoadFlow::Load(board, 3, 0x8000, std::string(VELMORA_PROGRAM_DIR) + "/periph_sci_pin.s19"))
        return {};
    CHc11Cpu& cpu = board.cpu;
    cpu.timerEveryCycle = everyCycle;
    const uint32_t start = 3000;
    uint8_t level = 1;
    for (int i = 0; i < 5000 && cpu.PC != 0x801D; ++i) {
        const uint32_t t = cpu.cycleCount;
        const bool glitch = t >= start + 2 * kBit + 100 && t < start + 2 * kBit + 113;
        const uint8_t now = FrameLevel(t, start, 'S') != glitch ? 1 : 0;
        if (now != level) cpu.io.portD.SetPin(0, now);
        level = now;
        cpu.Step();
    }
    return {cpu.memory.Read(0x9000), cpu.memory.Read(0x9001), cpu.cycleCount, cpu.PC};
}

TEST(SciProgram, PinFrameAlikeInBothSyncModes) {
    const std::vector<uint32_t> lazy = RunPinFrame(false), eager = RunPinFrame(true);
    ASSERT_EQ(lazy.size(), 4u);
    EXPECT_EQ(lazy[0], TDRE | TC | RDRF | NF);
    EXPECT_EQ(lazy[1], uint32_t('S'));
    EXPECT_EQ(lazy[3], 0x801Du) << "the program reached done";
    EXPECT_EQ(lazy, eager);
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
