// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "debug/CallStack.h"
#include "debug/Condition.h"
#include "periph/Adc.h"
#include "periph/ParallelIo.h"
#include "periph/Sci.h"
#include "periph/SciHost.h"
#include "periph/Spi.h"
#include "support/Machine.h"

// The view (CMemoryMap::View, CIoRegister::View) is every reader's but the
// program's: it returns what the program's read would and changes nothing.

namespace {

constexpr uint16_t kRegisters = 0x1000;

struct SerialLog : CSciHost {
    void SciTransmitted(uint8_t byte, uint32_t cycle) override { sent.push_back({byte, cycle}); }
    std::vector<std::pair<uint8_t, uint32_t>> sent;
};

// Everything a run leaves: the processor's registers, the cycles, the 64 KiB
// as seen, and the serial output with its cycles.
struct SRunEnd {
    uint8_t a, b, ccr;
    uint16_t x, y, sp, pc;
    uint32_t cycles;
    std::vector<uint8_t> memory;
    std::vector<std::pair<uint8_t, uint32_t>> serial;
    bool operator==(const SRunEnd&) const = default;
};

// tests/programs/core_views.s with every unit busy: unpaced serial input (so
// that overruns come too), STRA edges, analog inputs, the output compare's
// interrupt. `look` is called between every two steps.
class CViewRun {
public:
    explicit CViewRun(bool everyCycle) {
        const std::string s19 = std::string(VELMORA_PROGRAM_DIR) + "/core_views.s19";
        EXPECT_TRUE(LoadFlow::Load(board, 3, 0x8000, s19));
        cpu.timerEveryCycle = everyCycle;
        cpu.Unit<CSci>().SetHost(&serial);
        const std::string input = "views change nothing, by construction";
        cpu.Unit<CSci>().QueueInput(reinterpret_cast<const uint8_t*>(input.data()), input.size(),
                                    CSci::Pacing::Unpaced);
        for (int pin = 0; pin < 4; ++pin)
            cpu.Unit<CAdc>().SetInput(pin, 1.0 + pin);
    }
    ~CViewRun() { cpu.Unit<CSci>().SetHost(nullptr); }

    template <class Look>
    void Steps(int n, Look&& look) {
        for (int i = 0; i < n; ++i, ++step) {
            if (step % 211 == 0) cpu.Unit<CParallelIo>().SetStra(uint8_t(step / 211 & 1));
            cpu.Step();
            look(cpu);
        }
    }
    SRunEnd End() const {
        SRunEnd e{cpu.A, cpu.B, cpu.CCR, cpu.X, cpu.Y, cpu.SP, cpu.PC, cpu.cycleCount, {}, {}};
        for (unsigned a = 0; a < 0x10000; ++a)
            e.memory.push_back(cpu.memory.View(uint16_t(a)));
        e.serial = serial.sent;
        return e;
    }

    CHc11Board board;
    CHc11Cpu& cpu = board.cpu;
    SerialLog serial;
    int step = 0;
};

constexpr int kSteps = 30000;

// Every reader's way in: the memory view of each register, a breakpoint
// condition on each, the call stack's scan.
void LookAtEverything(const CHc11Cpu& cpu) {
    unsigned sum = 0;
    for (uint16_t a = kRegisters; a < kRegisters + 64; ++a) {
        sum += cpu.memory.View(a);
        SCondition c;
        c.operand = SCondition::Operand::Memory;
        c.address = a;
        sum += c.Holds(cpu);
    }
    sum += unsigned(FindCallStack(cpu).size());
    ASSERT_LT(sum, ~0u);
}

}  // namespace

TEST(View, ViewsOfEveryRegisterBetweenAllInstructionsChangeNothing) {
    for (const bool everyCycle : {false, true}) {
        CViewRun plain(everyCycle);
        plain.Steps(kSteps, [](const CHc11Cpu&) {});
        CViewRun looked(everyCycle);
        looked.Steps(kSteps, LookAtEverything);
        const SRunEnd a = plain.End(), b = looked.End();
        EXPECT_EQ(a.cycles, b.cycles) << everyCycle;
        EXPECT_EQ(a.pc, b.pc);
        EXPECT_TRUE(a == b) << "every cycle " << everyCycle;
        // The run went through the states that matter.
        EXPECT_GT(a.serial.size(), 20u);
        EXPECT_GT(a.memory[0x010E], 10) << "output compare interrupts";
        EXPECT_NE(a.memory[0x0105] & 0x40, 0) << "SPI write collisions";
        bool received = false;
        for (unsigned i = 0x140; i < 0x1C0; ++i)
            received |= a.memory[i] != 0;
        EXPECT_TRUE(received) << "bytes received";
    }
}

// At points through the run, each register's view is what the program's
// read that follows it returns (that read may change what the next one sees).
TEST(View, AViewIsWhatTheProgramsReadReturns) {
    for (const int at : {40, 300, 1777, 4000, 9001}) {
        CViewRun run(false);
        run.Steps(at, [](const CHc11Cpu&) {});
        for (unsigned offset = 0; offset < 64; ++offset) {
            const uint16_t a = uint16_t(kRegisters + offset);
            const uint8_t view = run.cpu.memory.View(a);
            EXPECT_EQ(view, run.cpu.memory.Read(a)) << "offset " << offset << " step " << at;
        }
    }
}

// A memory window that shows SPSR with SPIF set does not make the program's
// next SPDR read clear a SPIF it never saw.
TEST(View, AWindowShowingSpsrLeavesSpifToTheProgram) {
    constexpr unsigned SPSR = 0x29, SPDR = 0x2A;
    Machine m;
    m.Put(0x09, 0x38);  // DDRD
    m.Put(0x28, 0x50);  // SPCR: master, E/2
    m.Put(SPDR, 0xC3);
    m.cpu.cycleCount += 16;
    m.cpu.events.SyncIfDue();
    EXPECT_EQ(m.View(SPSR), 0x80);
    (void)m.Get(SPDR);
    EXPECT_EQ(m.View(SPSR), 0x80) << "SPIF stays until the program reads SPSR first";
    EXPECT_EQ(m.Get(SPSR), 0x80);
    (void)m.Get(SPDR);
    EXPECT_EQ(m.View(SPSR), 0x00);
}

// A breakpoint condition on SCSR does not make the program lose the byte it
// has received: RDRF clears only after the program's own SCSR read.
TEST(View, AConditionOnScsrLeavesRdrfToTheProgram) {
    constexpr unsigned SCSR = 0x2E, SCDR = 0x2F;
    Machine m;
    m.Put(0x2B, 0x00);  // BAUD: 16-cycle bits
    m.Put(0x2D, 0x04);  // SCCR2: RE
    const uint8_t byte = 'k';
    m.cpu.Unit<CSci>().QueueInput(&byte, 1);
    m.cpu.cycleCount += 20 * 16;
    m.cpu.events.SyncIfDue();
    ASSERT_NE(m.View(SCSR) & SciBits::RDRF, 0);
    SCondition condition;
    condition.operand = SCondition::Operand::Memory;
    condition.address = uint16_t(kRegisters + SCSR);
    condition.compare = SCondition::Compare::NotEqual;
    EXPECT_TRUE(condition.Holds(m.cpu));
    EXPECT_EQ(m.Get(SCDR), 'k');
    EXPECT_NE(m.View(SCSR) & SciBits::RDRF, 0) << "the byte is still there for the program";
    (void)m.Get(SCSR);
    EXPECT_EQ(m.Get(SCDR), 'k');
    EXPECT_EQ(m.View(SCSR) & SciBits::RDRF, 0);
}
