// SPDX-License-Identifier: GPL-3.0-or-later
// The timer steps the cycles it has not seen yet when something observes it.
// These tests run the same machine twice, once with the timer stepped inside
// every bus cycle, and demand identical results: registers, flags, pins and
// the cycle count that every pin observer saw.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "core/RunLoop.h"
#include "debug/Debugger.h"
#include "periph/Sci.h"
#include "periph/TimerUnit.h"
#include "support/Machine.h"
#include "support/PlainHooks.h"

namespace {

struct PinLog : CPinObserver {
    PinLog(CHc11Cpu& cpu_, int pin_, std::vector<std::tuple<int, int, uint32_t>>& log_)
        : cpu(cpu_), pin(pin_), log(log_) {}
    void PinChanged(uint8_t level) override { log.emplace_back(pin, level, cpu.cycleCount); }
    CHc11Cpu& cpu;
    int pin;
    std::vector<std::tuple<int, int, uint32_t>>& log;
};

struct Twin {
    Machine m;
    std::vector<std::tuple<int, int, uint32_t>> log;
    std::vector<PinLog> observers;
    Twin(bool everyCycle, const std::string& program) {
        m.cpu.timerEveryCycle = everyCycle;
        EXPECT_TRUE(LoadFlow::Load(m.board, 3, 0x8000, program)) << program;
        Observe();
    }
    // Code at Machine::kCode, PC on it.
    Twin(bool everyCycle, const std::vector<uint8_t>& code) : m(Machine::Setup::VectorStubs) {
        m.cpu.timerEveryCycle = everyCycle;
        m.Poke(Machine::kCode, code);
        m.cpu.PC = Machine::kCode;
        Observe();
    }
    void Observe() {
        observers.reserve(8);
        for (int n = 0; n < 8; ++n) {
            observers.emplace_back(m.cpu, n, log);
            m.cpu.io.portA.SetPinObserver(n, &observers.back());
        }
    }
    ~Twin() {
        for (int n = 0; n < 8; ++n)
            m.cpu.io.portA.ClearPinObserver(n);
    }
    std::vector<uint8_t> Registers() {
        std::vector<uint8_t> r;
        for (uint16_t a = 0x1000; a < 0x1040; ++a)
            r.push_back(m.cpu.memory.Read(a));
        r.push_back(uint8_t(m.cpu.Unit<CTimerUnit>().prescaleCount));
        r.push_back(uint8_t(m.cpu.Unit<CTimerUnit>().prescaleCount >> 8));
        r.push_back(uint8_t(m.cpu.Unit<CTimerUnit>().rtiCount));
        const CHc11Cpu& c = m.cpu;
        for (const uint16_t v : {uint16_t(c.A), uint16_t(c.B), uint16_t(c.CCR), c.X, c.Y, c.SP}) {
            r.push_back(uint8_t(v));
            r.push_back(uint8_t(v >> 8));
        }
        for (uint16_t a = 0x0100; a < 0x0114; ++a)  // the handlers' counts
            r.push_back(m.cpu.memory.Read(a));
        return r;
    }
};

void ExpectSame(Twin& lazy, Twin& eager, const char* what, int step) {
    ASSERT_EQ(lazy.m.cpu.cycleCount, eager.m.cpu.cycleCount) << what << " step " << step;
    ASSERT_EQ(lazy.m.cpu.PC, eager.m.cpu.PC) << what << " step " << step;
    ASSERT_EQ(lazy.Registers(), eager.Registers()) << what << " step " << step;
    ASSERT_EQ(lazy.log, eager.log) << what << " step " << step;
}

// n steps through the run loop, which keeps the interrupt requests' answer
// between steps, as velmora-run and the window's worker do.
void RunSteps(CHc11Cpu& cpu, uint64_t n) {
    PlainHooks hooks;
    RunMachine(cpu, hooks, n);
}

void StepEager(Twin& eager, int n) {
    for (int i = 0; i < n; ++i)
        eager.m.cpu.Step();
}

std::string Program(const char* name) {
    return std::string(VELMORA_PROGRAM_DIR) + "/" + name;
}

// The benchmark loops, a few million cycles each, with output compares 2 and 3
// toggling their pins (in bench3 and bench4 at every interrupt of OC2).
TEST(TimerEquivalence, BenchmarkLoopsRunIdentically) {
    for (const char* name : {"bench1", "bench2", "bench3", "bench4"}) {
        const std::string program = std::string(VELMORA_BENCH_PROGRAM_DIR) + "/" + name + ".s19";
        Twin lazy(false, program), eager(true, program);
        for (Twin* t : {&lazy, &eager})
            t->m.cpu.memory.Write(0x1020, 0x50);
        int step = 0;
        while (lazy.m.cpu.cycleCount < 3'000'000) {
            RunSteps(lazy.m.cpu, 20011);
            StepEager(eager, 20011);
            step += 20011;
            ExpectSame(lazy, eager, name, step);
        }
        ExpectSame(lazy, eager, name, -1);
        EXPECT_GE(lazy.log.size(), 80u) << name;  // a toggle every 65536 cycles at least
    }
}

// Every interrupt source, with random timer set-ups, pins, IRQ and XIRQ
// driven between steps: the program counts each source's interrupts.
TEST(TimerEquivalence, EveryInterruptSourceIsTakenIdentically) {
    struct Poke {
        uint8_t offset;
        uint8_t mask;
    };
    const Poke pokes[] = {{0x16, 0xFF}, {0x18, 0xFF}, {0x1A, 0xFF}, {0x1C, 0xFF}, {0x1E, 0xFF},
                          {0x17, 0xFF}, {0x19, 0xFF}, {0x1B, 0xFF}, {0x1D, 0xFF}, {0x1F, 0xFF},
                          {0x20, 0xFF}, {0x21, 0x3F}, {0x22, 0xFF}, {0x24, 0xF3}, {0x26, 0x73},
                          {0x0C, 0xF8}, {0x0D, 0xF8}, {0x0E, 0xFF}, {0x23, 0xFF}, {0x25, 0xF0}};
    std::mt19937 rng(4242);
    std::vector<unsigned> taken(14);
    for (int round = 0; round < 12; ++round) {
        Twin lazy(false, Program("core_all_sources.s19")),
            eager(true, Program("core_all_sources.s19"));
        // The lazy twin runs in the run loop between the actions from outside.
        int irqLow = 0, xirqLow = 0;
        for (int step = 0, chunk = 0; step < 30000; ++chunk) {
            const int gap = 1 + int(rng() % 40);
            RunSteps(lazy.m.cpu, uint64_t(gap));
            StepEager(eager, gap);
            step += gap;
            if (chunk % 16 == 0) ExpectSame(lazy, eager, "all sources", step);
            const unsigned r = rng() % 100;
            if (r < 40) {
                const Poke& p = pokes[rng() % std::size(pokes)];
                uint8_t v = uint8_t(rng() & p.mask);
                // Compare values just ahead of the counter, so that they match.
                if (p.offset >= 0x16 && p.offset <= 0x1F && (p.offset & 1) == 0)
                    v = lazy.m.cpu.memory.Read(0x100E);
                else if (p.offset >= 0x17 && p.offset <= 0x1F)
                    v = uint8_t(lazy.m.cpu.memory.Read(0x100F) + rng() % 64);
                for (Twin* t : {&lazy, &eager})
                    t->m.cpu.memory.Write(uint16_t(0x1000 + p.offset), v);
            } else if (r < 85) {
                const int pins[] = {0, 1, 2, 7};
                const int pin = pins[rng() % 4];
                const uint8_t level = uint8_t(rng() & 1);
                for (Twin* t : {&lazy, &eager})
                    t->m.cpu.io.portA.SetPin(pin, level);
            } else if (r < 93) {
                irqLow = 1 + int(rng() % 2);
            } else {
                xirqLow = 1 + int(rng() % 2);
            }
            for (Twin* t : {&lazy, &eager}) {
                t->m.cpu.SetIrqLine(irqLow == 0);
                t->m.cpu.SetXirqLine(xirqLow == 0);
            }
            irqLow -= irqLow > 0;
            xirqLow -= xirqLow > 0;
        }
        ExpectSame(lazy, eager, "all sources", -1);
        for (unsigned i = 0; i < taken.size(); ++i)
            taken[i] += lazy.m.cpu.memory.Read(uint16_t(0x0100 + i));
    }
    for (unsigned i = 0; i < taken.size(); ++i)
        EXPECT_GT(taken[i], 0u) << "the source of vector 0x" << std::hex << (0xFFDA + 2 * i);
}

// Single steps, which ask every requester at every step, against the run
// loop, which keeps the answer between steps (also across WAI's waiting).
TEST(TimerEquivalence, InterruptProgramsRunIdentically) {
    for (const char* name : {"periph_oc_toggle.s19", "core_interrupts.s19", "cpu_wait.s19"}) {
        Twin lazy(false, Program(name)), eager(true, Program(name));
        Twin loop(false, Program(name)), loopEager(true, Program(name));
        for (int step = 0; step < 60000; ++step) {
            lazy.m.cpu.Step();
            eager.m.cpu.Step();
            if (step % 997 == 0) ExpectSame(lazy, eager, name, step);
        }
        ExpectSame(lazy, eager, name, -1);
        for (Twin* t : {&loop, &loopEager}) {
            for (int done = 0; done < 60000; done += 1000)
                RunSteps(t->m.cpu, 1000);
            ExpectSame(*t, lazy, name, 60000);
        }
        if (std::string(name) == "periph_oc_toggle.s19") {
            EXPECT_GE(lazy.log.size(), 5u);  // the five toggles of PA6 at least
        }
    }
}

// Word loads and stores of the timer's 16-bit registers, every byte pair
// from TCNT to TOC5, through each register and addressing mode, while the
// output compares drive their pins and interrupt. The compare values are
// written just ahead of the counter, and after a store of the low byte alone
// that makes the half-written value match in the cycle between the word's
// two bytes: the compare must not act then.
TEST(TimerEquivalence, TimerWordAccessesRunIdentically) {
    std::mt19937 rng(7301);
    std::vector<uint8_t> code = {
        0x8E, 0x01, 0xFF,              // lds #$01FF
        0x86, 0x78, 0xB7, 0x10, 0x0C,  // OC1M: OC1 drives PA3..PA6
        0x86, 0x28, 0xB7, 0x10, 0x0D,  // OC1D
        0x86, 0x55, 0xB7, 0x10, 0x20,  // TCTL1: OC2..OC5 toggle
        0x86, 0xF8, 0xB7, 0x10, 0x22,  // TMSK1: OC1I..OC5I
        0xCE, 0x10, 0x00,              // ldx #$1000
        0x18, 0xCE, 0x10, 0x00,        // ldy #$1000
        0x0E,                          // cli
    };
    const uint16_t loop = uint16_t(Machine::kCode + code.size());
    const auto add = [&code](std::initializer_list<uint8_t> bytes) {
        code.insert(code.end(), bytes);
    };
    for (int block = 0; block < 300; ++block) {
        const uint8_t toc = uint8_t(0x16 + 2 * (rng() % 5));
        const uint8_t any = uint8_t(0x0E + rng() % 17);  // a pair's first byte, odd ones too
        switch (rng() % 4) {
            case 0: {
                // The low byte first, then the word: its high byte with the
                // old low byte is the counter's value between the two writes
                // when k is the cycles from the load to there.
                const uint8_t k = uint8_t(17 + rng() % 9), j = uint8_t(rng() % 12);
                add({0xFC, 0x10, 0x0E, 0xC3, 0x00, k, 0xF7, 0x10, uint8_t(toc + 1)});
                add({0xC3, 0x00, j});
                const unsigned how = rng() % 3;
                if (how == 0) add({0xFD, 0x10, toc});              // std
                if (how == 1) add({0x8F, 0xFF, 0x10, toc, 0x8F});  // xgdx stx xgdx
                if (how == 2)
                    add({0x18, 0x8F, 0x18, 0xFF, 0x10, toc, 0x18, 0x8F});  // xgdy sty xgdy
                break;
            }
            case 1: {
                // A word read from anywhere among the pairs, stored back at a
                // compare a little ahead.
                const unsigned how = rng() % 3;
                if (how == 0) add({0xFC, 0x10, any});  // ldd
                if (how == 1) add({0xEC, any});        // ldd ,x
                if (how == 2) add({0x18, 0xEC, any});  // ldd ,y
                add({0xDD, 0x10, 0xC3, 0x00, uint8_t(rng() % 40), 0xED,
                     toc});  // std $10; addd; std ,x
                break;
            }
            case 2: {
                // X and Y loaded from the pairs and stored into them.
                const uint8_t other = uint8_t(0x0E + rng() % 17);
                add({0xFE, 0x10, any, 0xDF, 0x12});                // ldx; stx $12
                add({0x18, 0xFE, 0x10, other, 0x18, 0xDF, 0x14});  // ldy; sty $14
                add({0xFF, 0x10, other, 0x18, 0xFF, 0x10, any});   // stx; sty
                add({0xCE, 0x10, 0x00, 0x18, 0xCE, 0x10, 0x00});   // ldx, ldy #$1000
                break;
            }
            default:
                // The counter itself stored at a compare: it matches a
                // whole period later.
                add({0xFC, 0x10, 0x0E, 0xFD, 0x10, toc, 0x01, 0x01});  // ldd; std; nop nop
                break;
        }
    }
    add({0x7E, uint8_t(loop >> 8), uint8_t(loop)});  // jmp loop
    Twin lazy(false, code), eager(true, code);
    // Each compare's handler clears its flag and counts in 0x0100..0x0104.
    for (Twin* t : {&lazy, &eager}) {
        for (unsigned i = 0; i < 5; ++i) {
            const uint8_t flag = uint8_t(0x80 >> i);
            t->m.Poke(Machine::VectorTarget(uint16_t(0x28 - 2 * i)),
                      {0x86, flag, 0xB7, 0x10, 0x23, 0x7C, 0x01, uint8_t(i), 0x3B});
        }
    }
    for (int step = 0; step < 400000; step += 1009) {
        RunSteps(lazy.m.cpu, 1009);
        StepEager(eager, 1009);
        ExpectSame(lazy, eager, "timer words", step);
    }
    for (unsigned i = 0; i < 5; ++i)
        EXPECT_GT(lazy.m.Peek(uint16_t(0x0100 + i)), 0u) << "OC" << i + 1;
    EXPECT_GT(lazy.log.size(), 1000u);
}

// The periodic interrupts of all five output compares, no pin driven: each
// handler adds its period to its compare, as a word or byte by byte (the
// half-written value must not match), and the overflow and the real-time
// interrupt are taken too, under each prescaler. The main loop's long
// instructions let several events fall into one step, and it copies one
// compare onto another so that two match at once, or sets one just ahead of
// the counter. The lazy timer takes these events without stepping their
// cycles, mostly from what the compare's write told it.
TEST(TimerEquivalence, PeriodicComparesWithoutPinsRunIdentically) {
    std::mt19937 rng(2718);
    for (uint8_t prescaler = 0; prescaler < 4; ++prescaler) {
        std::vector<uint8_t> code;
        const auto add = [&code](std::initializer_list<uint8_t> bytes) {
            code.insert(code.end(), bytes);
        };
        add({0x8E, 0x01, 0xFF});                    // lds #$01FF
        add({0x86, uint8_t(0xC0 | prescaler)});     // ldaa #TOI|RTII|PR
        add({0xB7, 0x10, 0x24});                    // staa TMSK2, in the first 64 cycles
        add({0x86, 0xF8, 0xB7, 0x10, 0x22});        // TMSK1: OC1I..OC5I
        add({0xFC, 0x10, 0x0E, 0xC3, 0x00, 0x20});  // ldd TCNT; addd #$20
        add({0xFD, 0x10, 0x16, 0xFD, 0x10, 0x18});  // std TOC1; std TOC2
        add({0xC3, 0x00, 0x07, 0xFD, 0x10, 0x1A});  // TOC3 seven later
        add({0xFD, 0x10, 0x1C, 0xFD, 0x10, 0x1E});  // TOC4 and TOC5 with it
        add({0xCE, 0x00, 0x07, 0x0E});              // ldx #7; cli
        const uint16_t loop = uint16_t(Machine::kCode + code.size());
        for (int block = 0; block < 200; ++block) {
            const uint8_t from = uint8_t(0x16 + 2 * (rng() % 5)),
                          to = uint8_t(0x16 + 2 * (rng() % 5));
            switch (rng() % 5) {
                case 0:
                    add({0x3D});  // mul
                    break;
                case 1:
                    add({0xCC, 0x12, 0x34, 0x02});  // ldd #$1234; idiv
                    add({0xCE, 0x00, 0x07});        // ldx #7
                    break;
                case 2:
                    add({0xFC, 0x10, from, 0xFD, 0x10, to});  // ldd TOCa; std TOCb
                    break;
                case 3:
                    // Just ahead of the counter, a few cycles after the store.
                    add({0xFC, 0x10, 0x0E, 0xC3, 0x00, uint8_t(3 + rng() % 12), 0xFD, 0x10, to});
                    break;
                default:
                    add({0x01, 0x08, 0x09});  // nop; inx; dex
                    break;
            }
        }
        add({0x7E, uint8_t(loop >> 8), uint8_t(loop)});  // jmp loop
        // Each compare's handler: its period added, the flag cleared, a count
        // in 0x0100..0x0104.
        std::vector<std::vector<uint8_t>> handlers;
        for (uint8_t i = 0; i < 5; ++i) {
            const uint8_t toc = uint8_t(0x16 + 2 * i), flag = uint8_t(0x80 >> i);
            const uint8_t period = uint8_t(9 + rng() % 90);
            std::vector<uint8_t> h = {0xFC, 0x10, toc, 0xC3, 0x00, period};  // ldd; addd
            if (rng() % 2)
                h.insert(h.end(), {0xFD, 0x10, toc});  // std
            else
                h.insert(h.end(), {0xB7, 0x10, toc, 0xF7, 0x10, uint8_t(toc + 1)});  // staa; stab
            h.insert(h.end(), {0x86, flag, 0xB7, 0x10, 0x23, 0x7C, 0x01, i, 0x3B});
            handlers.push_back(h);
        }
        Twin lazy(false, code), eager(true, code);
        for (Twin* t : {&lazy, &eager}) {
            for (uint16_t i = 0; i < 5; ++i)
                t->m.Poke(Machine::VectorTarget(uint16_t(0x28 - 2 * i)), handlers[i]);
            // The overflow and the real-time interrupt: counts in 0x0105, 0x0106.
            t->m.Poke(Machine::VectorTarget(0x1E),
                      {0x86, 0x80, 0xB7, 0x10, 0x25, 0x7C, 0x01, 0x05, 0x3B});
            t->m.Poke(Machine::VectorTarget(0x30),
                      {0x86, 0x40, 0xB7, 0x10, 0x25, 0x7C, 0x01, 0x06, 0x3B});
        }
        for (int step = 0; step < 120000; step += 997) {
            RunSteps(lazy.m.cpu, 997);
            StepEager(eager, 997);
            ExpectSame(lazy, eager, "periodic compares", step);
        }
        for (uint16_t i = 0; i < 5; ++i)
            EXPECT_GT(lazy.m.Peek(uint16_t(0x0100 + i)), 0u)
                << "OC" << i + 1 << " prescaler " << int(prescaler);
        EXPECT_GT(lazy.m.Peek(0x0106), 0u) << "RTI, prescaler " << int(prescaler);
        if (prescaler == 0) {
            EXPECT_GT(lazy.m.Peek(0x0105), 0u) << "TOF";
        }
    }
}

// Every opcode of the four pages, with random operands and registers: the
// handlers of the two timer modes are separate instantiations, and each must
// give the same registers, memory, timer and cycle count. Both twins step in
// the run loop, so each uses its own mode's table throughout.
// A third run reads each opcode byte by byte through the device path, where
// the other two take it straight from the page's storage.
TEST(TimerEquivalence, EveryOpcodeRunsIdenticallyInBothModes) {
    std::mt19937 rng(1611);
    struct : CMemoryWatcher {
        void Accessed(uint16_t, uint8_t, bool) override {}
    } ignore;
    CMemoryMap::AddressBits codeReads{}, noWrites{};
    codeReads[Machine::kCode >> 6] |= uint64_t(1) << (Machine::kCode & 63);
    auto snapshot = [](CHc11Cpu& c) {
        std::vector<uint32_t> s{c.cycleCount, c.PC, c.A,  c.B,       c.CCR,
                                c.X,          c.Y,  c.SP, c.stopped, c.waiting};
        uint32_t hash = 2166136261u;
        for (uint32_t a = 0x8000; a < 0x10000; ++a)
            hash = (hash ^ c.memory.Read(uint16_t(a))) * 16777619u;
        s.push_back(hash);
        for (uint16_t a = 0; a < 0x100; ++a)
            s.push_back(c.memory.Read(a));
        for (uint16_t a = 0x1000; a < 0x1040; ++a)
            s.push_back(c.memory.Read(a));
        return s;
    };
    for (const int prefix : {-1, 0x18, 0x1A, 0xCD}) {
        for (int op = 0; op < 256; ++op) {
            for (int variant = 0; variant < 2; ++variant) {
                std::vector<uint8_t> code;
                if (prefix >= 0) code.push_back(uint8_t(prefix));
                code.push_back(uint8_t(op));
                for (int i = 0; i < 4; ++i)
                    code.push_back(uint8_t(rng()));
                const uint8_t a = uint8_t(rng()), b = uint8_t(rng());
                const uint8_t ccr = uint8_t(rng() | Ccr::X | Ccr::I);
                const uint16_t x = uint16_t(0x9000 + rng() % 0x5000);
                const uint16_t y = uint16_t(0x9000 + rng() % 0x5000);
                const uint16_t sp = uint16_t(0xA000 + rng() % 0x4000);
                // `fetched` reads its opcodes through the device path, as from
                // a page whose reads a watcher hears of.
                Machine lazy(Machine::Setup::VectorStubs), eager(Machine::Setup::VectorStubs),
                    fetched(Machine::Setup::VectorStubs);
                eager.cpu.timerEveryCycle = true;
                fetched.cpu.memory.SetWatcher(&ignore, codeReads, noWrites);
                for (Machine* m : {&lazy, &eager, &fetched}) {
                    m->Poke(Machine::kCode, code);
                    m->cpu.PC = Machine::kCode;
                    m->cpu.A = a;
                    m->cpu.B = b;
                    m->cpu.CCR = ccr;
                    m->cpu.X = x;
                    m->cpu.Y = y;
                    m->cpu.SP = sp;
                    RunSteps(m->cpu, 1);
                }
                ASSERT_EQ(snapshot(lazy.cpu), snapshot(eager.cpu))
                    << "prefix " << prefix << " opcode 0x" << std::hex << op << " variant "
                    << variant;
                fetched.cpu.memory.SetWatcher(nullptr, codeReads, noWrites);
                ASSERT_EQ(snapshot(lazy.cpu), snapshot(fetched.cpu))
                    << "read watched: prefix " << prefix << " opcode 0x" << std::hex << op
                    << " variant " << variant;
            }
        }
    }
}

// Random timer set-ups written and timer registers read between steps, as a
// user would from a window, and pins driven from outside, while a program
// reads the timer now and then.
TEST(TimerEquivalence, RandomTimerSetupsGiveIdenticalResults) {
    struct Poke {
        uint8_t offset;
        uint8_t mask;
    };
    const Poke pokes[] = {{0x24, 0x03}, {0x16, 0xFF}, {0x17, 0xFF}, {0x18, 0xFF}, {0x19, 0xFF},
                          {0x1A, 0xFF}, {0x1B, 0xFF}, {0x1C, 0xFF}, {0x1D, 0xFF}, {0x1E, 0xFF},
                          {0x1F, 0xFF}, {0x20, 0xFF}, {0x0C, 0xF8}, {0x0D, 0xF8}, {0x26, 0xF3},
                          {0x0B, 0xF8}, {0x0E, 0xFF}, {0x0F, 0xFF}, {0x21, 0x3F}, {0x23, 0xFF},
                          {0x25, 0xF0}, {0x22, 0xFF}};
    std::mt19937 rng(20261218);
    size_t actions = 0;
    for (int round = 0; round < 20; ++round) {
        Twin lazy(false, Program("core_timer_mix.s19")), eager(true, Program("core_timer_mix.s19"));
        for (int step = 0; step < 20000; ++step) {
            const unsigned r = rng() % 100;
            if (round % 2 == 0 && step == 2 + round % 8) {
                // The prescaler, while it can still be written (the first 64
                // cycles), once the counter has moved.
                const uint8_t v = uint8_t(1 + rng() % 3);
                for (Twin* t : {&lazy, &eager})
                    t->m.cpu.memory.Write(0x1024, v);
            } else if (r < 4) {
                const Poke& p = pokes[rng() % std::size(pokes)];
                uint8_t v = uint8_t(rng() & p.mask);
                // Compare values near the counter, so that matches happen.
                if (p.offset >= 0x16 && p.offset <= 0x1F && (p.offset & 1) == 0)
                    v = uint8_t(lazy.m.cpu.memory.Read(0x100E) + rng() % 2);
                for (Twin* t : {&lazy, &eager})
                    t->m.cpu.memory.Write(uint16_t(0x1000 + p.offset), v);
            } else if (r < 6) {
                const int pins[] = {0, 1, 2, 7};
                const int pin = pins[rng() % 4];
                const uint8_t level = uint8_t(rng() & 1);
                for (Twin* t : {&lazy, &eager})
                    t->m.cpu.io.portA.SetPin(pin, level);
            } else if (r < 10) {
                // A read between two steps, as a window's would be: those of
                // the compares, controls and flags leave the counter behind.
                const uint16_t a = uint16_t(0x100C + rng() % 0x1A);
                ASSERT_EQ(lazy.m.cpu.memory.Read(a), eager.m.cpu.memory.Read(a))
                    << "read of 0x" << std::hex << a << " at step " << std::dec << step;
            }
            lazy.m.cpu.Step();
            eager.m.cpu.Step();
            if (step % 500 == 0) ExpectSame(lazy, eager, "random", step);
        }
        ExpectSame(lazy, eager, "random", -1);
        actions += lazy.log.size();
    }
    EXPECT_GT(actions, 1000u);  // compares and captures really happened
}

// The entry stacks its frame for the source its test found; a compare that
// matches in those twelve cycles may bring a source that outranks it. The
// run loop, which stacks the frame in one go, must take what the every-cycle
// mode takes: OC1 over the waiting OC2, never OC3 over it.
TEST(TimerEquivalence, ARequestArrivingWhileTheFrameIsStackedIsWeighed) {
    std::vector<uint8_t> code(64, 0x01);  // NOPs
    code[0] = 0x0E;                       // CLI
    struct Arrival {
        const char* name;
        uint16_t compare;  // the TOCx that matches
        uint8_t enable;    // its TMSK1 bit
        uint16_t vector;
    };
    const Arrival arrivals[] = {{"OC1", 0x1016, 0x80, 0x28}, {"OC3", 0x101A, 0x20, 0x24}};
    for (const Arrival& a : arrivals) {
        int arrivedFirst = 0, waitingFirst = 0;
        for (uint16_t ahead = 0; ahead < 24; ++ahead) {
            Twin lazy(false, code), eager(true, code);
            RunSteps(lazy.m.cpu, 1);
            StepEager(eager, 1);
            for (Twin* t : {&lazy, &eager}) {
                CHc11Cpu& c = t->m.cpu;
                c.SP = 0x01FF;  // internal RAM: the frame goes in one go
                c.io.tmsk1.value = uint8_t(0x40 | a.enable);
                c.io.tflg1.value = 0x40;  // OC2 waits
                const uint16_t tcnt = uint16_t(c.memory.Read(0x100E) << 8 | c.memory.Read(0x100F));
                const uint16_t match = uint16_t(tcnt + ahead);
                c.memory.Write(a.compare, uint8_t(match >> 8));
                c.memory.Write(uint16_t(a.compare + 1), uint8_t(match));
            }
            RunSteps(lazy.m.cpu, 1);
            StepEager(eager, 1);
            ExpectSame(lazy, eager, a.name, ahead);
            arrivedFirst += lazy.m.cpu.PC == Machine::VectorTarget(a.vector);
            waitingFirst += lazy.m.cpu.PC == Machine::VectorTarget(0x26);
        }
        EXPECT_EQ(arrivedFirst + waitingFirst, 24) << a.name;
        if (a.vector == 0x28) {
            EXPECT_GT(arrivedFirst, 0) << a.name;
        } else {
            EXPECT_EQ(arrivedFirst, 0) << a.name;
        }
        EXPECT_GT(waitingFirst, 0) << a.name;
    }
}

}  // namespace

// Inputs from outside arriving inside one run of the run loop, as velmora-run
// applies its line events and serial input in Service: a character for the
// serial port, PA2's and STRA's rising edges, a pulse on the edge-sensitive
// IRQ line. The run loop in either timer mode must take every interrupt at
// the same instruction as single steps, which ask every requester at every
// step.
TEST(TimerEquivalence, OutsideInputsInsideOneRunInterruptAtOnce) {
    struct Action {
        uint32_t cycle;
        int what;  // 0: a character, 1: PA2 edge, 2: STRA edge, 3: IRQ edge
    };
    std::mt19937 rng(1812);
    std::vector<Action> plan;
    for (uint32_t cycle = 2000; plan.size() < 300;) {
        cycle += 40 + rng() % 700;
        plan.push_back({cycle, int(rng() % 4)});
    }
    using Snapshot = std::vector<uint32_t>;
    auto snapshot = [](CHc11Cpu& c) {
        Snapshot s{c.cycleCount, c.PC, c.A, c.B, c.CCR, c.X, c.Y, c.SP};
        for (uint16_t a = 0x0100; a < 0x0103; ++a)
            s.push_back(c.memory.Read(a));
        s.push_back(c.memory.Read(0x0110));
        return s;
    };
    struct Runner {
        Twin twin;
        const std::vector<Action>& plan;
        size_t next = 0;
        std::vector<Snapshot> seen;
        Runner(bool everyCycle, const std::vector<Action>& p)
            : twin(everyCycle, Program("core_outside_sources.s19")), plan(p) {}
        CHc11Cpu& Cpu() { return twin.m.cpu; }
        uint32_t Due() const { return next < plan.size() ? plan[next].cycle : UINT32_MAX; }
        // The actions that are due, and what the machine looked like then.
        void Apply(Snapshot (*snap)(CHc11Cpu&)) {
            while (next < plan.size() && plan[next].cycle <= Cpu().cycleCount) {
                seen.push_back(snap(Cpu()));
                const uint8_t ch = uint8_t('A' + next % 26);
                switch (plan[next++].what) {
                    case 0:
                        Cpu().Unit<CSci>().QueueInput(&ch, 1);
                        break;
                    case 1:
                        Cpu().io.portA.SetPin(2, 0);
                        Cpu().io.portA.SetPin(2, 1);
                        break;
                    case 2:
                        Cpu().parallelIo.SetStra(0);
                        Cpu().parallelIo.SetStra(1);
                        break;
                    default:
                        Cpu().SetIrqLine(false);
                        Cpu().SetIrqLine(true);
                        break;
                }
            }
        }
    };
    const uint32_t end = plan.back().cycle + 5000;
    auto runLoop = [&](bool everyCycle) {
        auto r = std::make_unique<Runner>(everyCycle, plan);
        struct Hooks {
            Runner& r;
            Snapshot (*snap)(CHc11Cpu&);
            uint32_t end;
            static bool StopWanted() { return false; }
            static void BeforeStep(uint64_t) {}
            bool IsBreakpoint(uint16_t) const { return r.Cpu().cycleCount >= end; }
            uint32_t Window() const { return r.Due() - r.Cpu().cycleCount; }
            bool Service(uint32_t) {
                r.Apply(snap);
                return true;
            }
            static bool AfterStep() { return false; }
            static bool StoppedForGood(const CHc11Cpu&) { return false; }
            static bool ChipReset() { return true; }
        } hooks{*r, snapshot, end};
        RunMachine(r->Cpu(), hooks);
        return r;
    };
    auto single = std::make_unique<Runner>(false, plan);
    while (single->Cpu().cycleCount < end) {
        single->Cpu().Step();
        if (single->Cpu().cycleCount >= single->Due()) single->Apply(snapshot);
    }
    const auto lazy = runLoop(false), eager = runLoop(true);
    ASSERT_EQ(single->seen.size(), plan.size());
    for (const Runner* r : {lazy.get(), eager.get()}) {
        for (size_t i = 0; i < plan.size(); ++i)
            ASSERT_EQ(r->seen[i], single->seen[i])
                << "action " << i << " every cycle " << r->twin.m.cpu.timerEveryCycle;
        EXPECT_EQ(snapshot(r->twin.m.cpu), snapshot(single->twin.m.cpu));
    }
    const Snapshot last = snapshot(single->Cpu());
    for (size_t i = 8; i < 11; ++i)  // every kind of interrupt taken
        EXPECT_GT(last[i], 60u) << "source " << i - 8;
}

namespace {

// A watchpoint stops a run the same way whether the loop asks after every
// step (as with breakpoints beside it) or only after a step in which the
// watchpoint's hit asked for a look (watchpoints alone), and in both timer
// modes: the same step, cycle, PC and text, hit after hit.
struct WatchRun {
    enum class Way { EveryStep, OnHit, OnHitEveryCycle };
    struct AskEveryStep : PlainHooks {
        CHc11Cpu& cpu;
        CDebugger& debugger;
        uint16_t pcBefore = 0;
        void BeforeStep(uint64_t) { pcBefore = cpu.PC; }
        bool IsBreakpoint(uint16_t) { return debugger.WatchHit() && debugger.Check(pcBefore); }
    };
    struct AskOnHit : PlainHooks {
        CDebugger& debugger;
        bool Attention(uint16_t pc) { return debugger.WatchHit() && debugger.Check(pc); }
    };

    WatchRun(Way way_, const std::string& program) : way(way_) {
        m.cpu.timerEveryCycle = way == Way::OnHitEveryCycle;
        EXPECT_TRUE(LoadFlow::Load(m.board, 3, 0x8000, program)) << program;
        m.cpu.memory.Write(0x1020, 0x50);  // OC2 and OC3 toggle their pins
    }
    // Runs to the next stop: the steps it took.
    uint64_t Next() {
        debugger.BeginRun();
        if (way == Way::EveryStep) {
            AskEveryStep hooks{{}, m.cpu, debugger};
            return RunMachine(m.cpu, hooks, 5'000'000).steps;
        }
        AskOnHit hooks{{}, debugger};
        return RunMachine(m.cpu, hooks, 5'000'000).steps;
    }

    Way way;
    Machine m;
    CDebugger debugger{m.cpu};
};

TEST(TimerEquivalence, WatchpointsStopIdenticallyEveryWay) {
    struct Case {
        const char* program;
        uint16_t from, to;
        WatchKind kind;
        std::optional<uint8_t> value;
    };
    const Case cases[] = {
        {"bench2", 0x9001, 0x9001, WatchKind::Write, 0x80},      // a word's low byte
        {"bench2", 0x9000, 0x9000, WatchKind::Read, {}},         // a word's high byte read
        {"bench2", 0x9003, 0x9003, WatchKind::Read, 0x36},       // a byte read
        {"bench2", 0x9002, 0x9002, WatchKind::Write, 0x5A},      // a byte written
        {"bench1", 0x9000, 0x90FF, WatchKind::ReadWrite, 0x7F},  // the loop's page
        {"bench3", 0x8FF0, 0x8FFF, WatchKind::Write, {}},        // interrupt frames
    };
    for (const Case& c : cases) {
        const std::string program =
            std::string(VELMORA_BENCH_PROGRAM_DIR) + "/" + c.program + ".s19";
        WatchRun every(WatchRun::Way::EveryStep, program), onHit(WatchRun::Way::OnHit, program),
            eager(WatchRun::Way::OnHitEveryCycle, program);
        for (WatchRun* r : {&every, &onHit, &eager})
            r->debugger.AddWatchpoint(c.from, c.to, c.kind, c.value);
        for (int hit = 0; hit < 4; ++hit) {
            const uint64_t steps = every.Next();
            ASSERT_LT(steps, 5'000'000u) << c.program << " hit " << hit;
            for (WatchRun* r : {&onHit, &eager}) {
                ASSERT_EQ(r->Next(), steps) << c.program << " hit " << hit;
                EXPECT_EQ(r->m.cpu.cycleCount, every.m.cpu.cycleCount) << c.program;
                EXPECT_EQ(r->m.cpu.PC, every.m.cpu.PC) << c.program;
                EXPECT_EQ(r->debugger.LastStop().text, every.debugger.LastStop().text) << c.program;
            }
        }
        EXPECT_EQ(every.debugger.LastStop().kind, SStopDetail::Kind::Watchpoint) << c.program;
    }
}

}  // namespace

namespace {

// What a level tap hands its ring's owner (the value change dump's way of
// following the pins): each change of a pin with the cycle it happened at.
struct TapLog : CLevelRing {
    explicit TapLog(CHc11Cpu& cpu_) : cpu(cpu_) {
        tap.ring = this;
        tap.mask = tap.watched = 0xFF;
        tap.known = cpu.io.portA.Levels();
        cpu.io.portA.SetLevelTap(&tap);
    }
    ~TapLog() override { cpu.io.portA.SetLevelTap(nullptr); }
    void WatchedChange(CLevelTap& t, uint8_t value, uint8_t changed) override {
        t.known = uint8_t(t.known ^ changed);
        for (int n = 0; n < 8; ++n)
            if (changed >> n & 1) log.emplace_back(n, value >> n & 1, cpu.cycleCount);
    }
    CHc11Cpu& cpu;
    CLevelTap tap;
    std::vector<std::tuple<int, int, uint32_t>> log;
};

// The observers' calls that changed a level.
std::vector<std::tuple<int, int, uint32_t>> Changes(
    const std::vector<std::tuple<int, int, uint32_t>>& calls, uint8_t levels) {
    std::vector<std::tuple<int, int, uint32_t>> out;
    for (const auto& [pin, level, cycle] : calls) {
        if ((levels >> pin & 1) == level) continue;
        levels = uint8_t(levels ^ (1u << pin));
        out.emplace_back(pin, level, cycle);
    }
    return out;
}

// The tap sees every change the pin observers see, at the same cycle, in
// both timer modes: output compares toggling port A's pins.
TEST(TimerEquivalence, LevelTapsSeeWhatPinObserversSee) {
    for (const char* name : {"bench3", "bench4"}) {
        const std::string program = std::string(VELMORA_BENCH_PROGRAM_DIR) + "/" + name + ".s19";
        for (const bool everyCycle : {false, true}) {
            Twin t(everyCycle, program);
            t.m.cpu.memory.Write(0x1020, 0x50);
            const uint8_t start = t.m.cpu.io.portA.Levels();
            TapLog taps(t.m.cpu);
            RunSteps(t.m.cpu, 400000);
            const auto changes = Changes(t.log, start);
            EXPECT_GE(changes.size(), 20u) << name;
            EXPECT_EQ(taps.log, changes) << name << " every cycle " << everyCycle;
        }
    }
}

}  // namespace
