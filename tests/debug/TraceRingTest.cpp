// SPDX-License-Identifier: GPL-3.0-or-later
// The trace ring: what each record holds against the processor before the
// step, also where the code runs over a page's end and where the program
// changed the bytes it then ran; the ring's order when it went round, and a
// run's writer after the ring was cleared.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "debug/TraceRing.h"
#include "debug/TraceRingRecord.h"

namespace {

// LDAA #$99; STAA $8103 (the operand of the LDAB below); LDX #$5678;
// LDY #$9ABC; LDAB #$00 (made #$99 above); INX; NOP, from 0x80F6 over the
// page's end at 0x8100.
constexpr uint16_t kStart = 0x80F6;
const std::vector<uint8_t> kCode = {0x86, 0x99, 0xB7, 0x81, 0x03, 0xCE, 0x56, 0x78, 0x18,
                                    0xCE, 0x9A, 0xBC, 0xC6, 0x00, 0x08, 0x01, 0x01};

struct Machine {
    CHc11Board board;
    CHc11Cpu& cpu = board.cpu;
    Machine() {
        LoadFlow::InitialSetup(board);
        EXPECT_TRUE(LoadFlow::Load(board, 3, 0x8000,
                                   std::string(VELMORA_PROGRAM_DIR) + "/debug_calls.s19"));
        for (size_t i = 0; i < kCode.size(); ++i)
            cpu.memory.Write(uint16_t(kStart + i), kCode[i]);
        cpu.PC = kStart;
        cpu.SP = 0x01FF;
    }
};

TEST(TraceRing, EachRecordIsTheStateBeforeItsStepAndTheBytesThatRan) {
    Machine m;
    CTraceRing ring(16);
    CTraceRing::CWriter writer(ring);
    std::vector<STraceEntry> expected;
    for (int i = 0; i < 7; ++i) {
        STraceEntry e;
        e.cycle = m.cpu.eClockTotal.Now();
        e.pc = m.cpu.PC;
        e.a = m.cpu.A;
        e.b = m.cpu.B;
        e.ccr = m.cpu.CCR;
        e.x = m.cpu.X;
        e.y = m.cpu.Y;
        e.sp = m.cpu.SP;
        for (unsigned k = 0; k < 5; ++k)
            e.code[k] = m.cpu.memory.View(uint16_t(e.pc + k));
        expected.push_back(e);
        writer.Record(m.cpu);
        m.cpu.Step();
    }
    ASSERT_EQ(ring.Size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const STraceEntry& got = ring.At(i);
        const STraceEntry& want = expected[i];
        EXPECT_EQ(got.cycle, want.cycle) << i;
        EXPECT_EQ(got.pc, want.pc) << i;
        EXPECT_EQ(got.a, want.a) << i;
        EXPECT_EQ(got.b, want.b) << i;
        EXPECT_EQ(got.ccr, want.ccr) << i;
        EXPECT_EQ(got.x, want.x) << i;
        EXPECT_EQ(got.y, want.y) << i;
        EXPECT_EQ(got.sp, want.sp) << i;
        EXPECT_EQ(got.code, want.code) << i;
    }
    // LDAB ran with the operand the STAA wrote; the byte in memory changes
    // again, the record keeps what ran.
    EXPECT_EQ(ring.At(4).pc, 0x8102);
    m.cpu.memory.Write(0x8103, 0x42);
    // The cycle as the count it is shown in: the total less where that began.
    const uint64_t origin = ring.At(0).cycle;
    EXPECT_EQ(CTraceRing::Line(ring.At(4), nullptr, 0 - origin).substr(0, 15),
              "        13 8102");  // 2 + 4 + 3 + 4 cycles on
    EXPECT_NE(CTraceRing::Line(ring.At(4), nullptr).find("LDAB #$99"), std::string::npos)
        << CTraceRing::Line(ring.At(4), nullptr);
    EXPECT_NE(CTraceRing::Line(ring.At(3), nullptr).find("LDY #$9ABC"), std::string::npos)
        << "over the page's end: " << CTraceRing::Line(ring.At(3), nullptr);
}

TEST(TraceRing, GoesRoundOldestFirstAndAWriterFollowsAClear) {
    Machine m;
    CTraceRing ring(3);
    CTraceRing::CWriter writer(ring);
    std::vector<uint16_t> pcs;
    for (int i = 0; i < 5; ++i) {
        pcs.push_back(m.cpu.PC);
        writer.Record(m.cpu);
        m.cpu.Step();
    }
    ASSERT_EQ(ring.Size(), 3u);
    std::vector<STraceEntry> copy;
    ring.CopyTo(copy);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(ring.At(i).pc, pcs[i + 2]) << i;
        EXPECT_EQ(copy[i].pc, pcs[i + 2]) << i;
    }
    ring.Clear();
    writer.Reload();
    writer.Record(m.cpu);
    ASSERT_EQ(ring.Size(), 1u);
    EXPECT_EQ(ring.At(0).pc, m.cpu.PC);
    ring.Record(m.cpu);  // the one-off record goes on from the same place
    EXPECT_EQ(ring.Size(), 2u);
}

}  // namespace
