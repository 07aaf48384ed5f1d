// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "PeriphHelpers.h"
#include "periph/TimerUnitStep.h"
#include "support/Machine.h"

namespace {

using namespace Reg;

// A machine with the timer phase at zero and TCNT at the given value.
struct Timer : Machine {
    explicit Timer(uint16_t tcnt = 0) {
        cpu.Unit<CTimerUnit>().prescaleCount = 0;
        cpu.Unit<CTimerUnit>().rtiCount = 0;
        io.tcnt.Store(tcnt);
    }
    // n timer cycles on their own, with no processor step.
    void TimerSteps(int n) {
        for (int i = 0; i < n; ++i)
            cpu.Unit<CTimerUnit>().Step();
    }
};

TEST(TimerCounter, OverflowSetsTofOnWrapOnly) {
    Timer t(0xFFFE);
    t.TimerSteps(1);
    EXPECT_EQ(t.io.tcnt.Value(), 0xFFFF);
    EXPECT_EQ(t.io.tflg2.value, 0x00);
    t.TimerSteps(1);
    EXPECT_EQ(t.io.tcnt.Value(), 0x0000);
    EXPECT_EQ(t.io.tflg2.value, 0x80);
    EXPECT_EQ(t.Get(TCNT), 0x00);
    EXPECT_EQ(t.Get(TCNT + 1), 0x00);
}

TEST(TimerCounter, PrescalerDividesBy1_4_8_16) {
    const int factor[4] = {1, 4, 8, 16};
    for (uint8_t pr = 0; pr < 4; ++pr) {
        Timer t;
        t.Put(TMSK2, pr);
        t.TimerSteps(factor[pr] - 1);
        EXPECT_EQ(t.io.tcnt.Value(), 0) << int(pr);
        t.TimerSteps(1);
        EXPECT_EQ(t.io.tcnt.Value(), 1) << int(pr);
        t.TimerSteps(10 * factor[pr]);
        EXPECT_EQ(t.io.tcnt.Value(), 11) << int(pr);
    }
}

// TCNT is read-only in the normal modes; in the special modes a program can
// set it and it counts on from there.
TEST(TimerCounter, TcntIsWritableOnlyInSpecialModes) {
    for (bool special : {false, true}) {
        Timer t(0x0007);
        if (special) t.io.hprio.value = 0xC5;
        t.Put(TCNT, 0x12);
        t.Put(TCNT + 1, 0x34);
        t.TimerSteps(1);
        EXPECT_EQ(t.io.tcnt.Value(), special ? 0x1235 : 0x0008) << special;
    }
}

// Gated accumulation sets PAIF on the gate's trailing edge, so that a
// pulse-width measurement can interrupt at the end of the pulse.
TEST(TimerPulse, GatedAccumulationFlagsTheTrailingEdge) {
    struct Case {
        uint8_t pactl, from, to, paif;
    };
    const Case cases[] = {
        {0x60, 1, 0, 0x10}, {0x60, 0, 1, 0x00},  // PEDGE 0: the gate ends falling
        {0x70, 0, 1, 0x10}, {0x70, 1, 0, 0x00},  // PEDGE 1: the gate ends rising
        {0x20, 1, 0, 0x00},                      // accumulator off
    };
    for (const Case& c : cases) {
        Timer t;
        t.io.portA.SetPin(7, c.from);
        t.Put(PACTL, c.pactl);
        t.io.portA.SetPin(7, c.to);
        EXPECT_EQ(t.io.tflg2.value & 0x10, c.paif) << int(c.pactl) << " " << int(c.to);
    }
    // With PAII set the edge requests the pulse accumulator input interrupt.
    Timer t;
    t.io.portA.SetPin(7, 1);
    t.Put(PACTL, 0x60);
    t.Put(TMSK2, 0x10);
    t.io.portA.SetPin(7, 0);
    EXPECT_EQ(t.cpu.interrupts.Pending(), InterruptBit(InterruptSource::PulseEdge));
}

TEST(TimerRti, PeriodFollowsRtrNotPrescaler) {
    const int period[4] = {8192, 16384, 32768, 65536};
    for (uint8_t rtr = 0; rtr < 4; ++rtr) {
        Timer t;
        t.Put(TMSK2, 0x03);
        t.Put(PACTL, rtr);
        t.TimerSteps(period[rtr] - 1);
        EXPECT_EQ(t.io.tflg2.value & 0x40, 0) << int(rtr);
        t.TimerSteps(1);
        EXPECT_EQ(t.io.tflg2.value & 0x40, 0x40) << int(rtr);
        t.Put(TFLG2, 0x40);
        t.TimerSteps(period[rtr]);
        EXPECT_EQ(t.io.tflg2.value & 0x40, 0x40) << int(rtr);
    }
}

TEST(TimerPulse, GatedAccumulationCountsWhilePa7Active) {
    struct Case {
        uint8_t pactl, pa7;
        int counted;
    };
    const Case cases[] = {
        {0x60, 1, 4},                // PEDGE 0: counts while high
        {0x60, 0, 0}, {0x70, 0, 4},  // PEDGE 1: counts while low
        {0x70, 1, 0}, {0x40, 1, 0},  // event mode: time is not counted
        {0x20, 1, 0},                // accumulator off
    };
    for (const Case& c : cases) {
        Timer t;
        t.io.portA.SetPin(7, c.pa7);
        t.Put(PACTL, c.pactl);
        t.TimerSteps(4 * 64 + 63);
        EXPECT_EQ(t.io.pacnt.value, c.counted) << int(c.pactl) << " " << int(c.pa7);
        EXPECT_EQ(t.io.tflg2.value & 0x30, 0) << int(c.pactl);
    }
    Timer t;
    t.io.portA.SetPin(7, 1);
    t.Put(PACTL, 0x60);
    t.io.pacnt.value = 0xFF;
    t.TimerSteps(64);
    EXPECT_EQ(t.io.pacnt.value, 0x00);
    EXPECT_EQ(t.io.tflg2.value, 0x20);  // PAOVF, no PAIF
}

TEST(TimerCompare, Oc2TogglesPa6AtItsValue) {
    Timer t(0x00FE);
    t.io.toc2.Store(0x0100);
    t.Put(TCTL1, 0x40);
    t.TimerSteps(1);
    EXPECT_EQ(t.io.portA.PinLevel(6), 0);
    EXPECT_EQ(t.io.tflg1.value, 0x00);
    t.TimerSteps(1);
    EXPECT_EQ(t.io.portA.PinLevel(6), 1);
    EXPECT_EQ(t.io.tflg1.value, 0x40);
    t.TimerSteps(0x10000);  // a full turn later it matches again
    EXPECT_EQ(t.io.portA.PinLevel(6), 0);
}

// With a slow prescaler a match acts once, in the step TCNT reached it.
TEST(TimerCompare, SlowPrescalerMatchActsOnce) {
    for (uint8_t pr = 1; pr < 4; ++pr) {
        Timer t;
        t.Put(TMSK2, pr);
        t.io.toc2.Store(0x0002);
        t.Put(TCTL1, 0x40);
        std::vector<std::string> log;
        LogPortObserver obs(log);
        t.io.portA.SetObserver(&obs);
        const int factor = 1 << (pr + 1);
        t.TimerSteps(2 * factor);
        ASSERT_EQ(t.io.tflg1.value, 0x40) << int(pr);
        EXPECT_EQ(t.io.portA.PinLevel(6), 1) << int(pr);
        t.Put(TFLG1, 0x40);
        t.TimerSteps(factor - 1);  // TCNT still equals TOC2
        EXPECT_EQ(t.io.tflg1.value, 0x00) << int(pr);
        EXPECT_EQ(t.io.portA.PinLevel(6), 1) << int(pr);
        EXPECT_EQ(log.size(), 1u) << int(pr);
    }
}

TEST(TimerCompare, PinActionsOfEachField) {
    // OC2..OC5 on PA6..PA3; the pin starts at `from`.
    struct Case {
        uint8_t field, from, to;
    };
    const Case cases[] = {{0, 1, 1}, {1, 0, 1}, {1, 1, 0}, {2, 1, 0}, {3, 0, 1}};
    for (int oc = 2; oc <= 5; ++oc) {
        const int pin = 8 - oc;
        for (const Case& c : cases) {
            Timer t;
            CRegisterPair* tocs[4] = {&t.io.toc2, &t.io.toc3, &t.io.toc4, &t.io.toc5};
            tocs[oc - 2]->Store(0x0001);
            PresetLevel(t.io.portA, pin, c.from);
            t.Put(TCTL1, uint8_t(c.field << ((pin - 3) * 2)));
            t.TimerSteps(1);
            EXPECT_EQ(t.io.portA.PinLevel(pin), c.to) << "OC" << oc << " field " << int(c.field);
            EXPECT_EQ(t.io.tflg1.value, 0x80 >> (oc - 1)) << "OC" << oc;
        }
    }
}

TEST(TimerCompare, Oc1HasPriorityAndDrivesItsPins) {
    Timer t;
    t.io.toc1.Store(0x0001);
    t.io.toc2.Store(0x0001);
    t.io.toc3.Store(0x0001);
    t.Put(PACTL, 0x80);  // PA7 Output, then Dedicated through OC1M
    t.Put(OC1M, 0xC0);
    t.Put(OC1D, 0xC0);
    t.Put(TCTL1, 0xA0);  // OC2 would clear PA6, OC3 clears PA5
    PresetLevel(t.io.portA, 5, 1);
    t.TimerSteps(1);
    EXPECT_EQ(t.io.tflg1.value, 0xE0);  // every match flags, also OC2
    EXPECT_EQ(t.io.portA.PinLevel(6), 1);
    EXPECT_EQ(t.io.portA.PinLevel(7), 1);
    EXPECT_EQ(t.io.portA.PinLevel(5), 0);
    // OC1 alone, on an Output pin: the flag, but the pin is not reached.
    Timer u;
    u.io.toc1.Store(0x0001);
    u.io.oc1d.value = 0x08;
    u.io.oc1m.value = 0x08;  // stored directly: PA3 is still Output
    u.TimerSteps(1);
    EXPECT_EQ(u.io.tflg1.value, 0x80);
    EXPECT_EQ(u.io.portA.PinLevel(3), 0);
}

TEST(TimerCompare, ForcedCompares) {
    struct Case {
        const char* name;
        uint8_t oc1m, oc1d, tctl1, force, from;
        uint8_t pa6;
    };
    const Case cases[] = {
        {"foc2 sets", 0x00, 0x00, 0xC0, 0x40, 0, 1},
        {"foc1 wins over foc2", 0x40, 0x00, 0xC0, 0xC0, 1, 0},
        {"foc2 alone with oc1m pin", 0x40, 0x00, 0xC0, 0x40, 0, 1},
        {"foc2 toggles", 0x00, 0x00, 0x40, 0x40, 1, 0},
        {"low bits do nothing", 0x00, 0x00, 0xC0, 0x07, 0, 0},
        {"foc3 leaves pa6", 0x00, 0x00, 0xC0, 0x20, 0, 0},
    };
    for (const Case& c : cases) {
        Timer t;
        t.Put(OC1M, c.oc1m);
        t.Put(OC1D, c.oc1d);
        t.Put(TCTL1, c.tctl1);
        PresetLevel(t.io.portA, 6, c.from);
        t.Put(CFORC, c.force);
        EXPECT_EQ(t.io.portA.PinLevel(6), c.pa6) << c.name;
        EXPECT_EQ(t.io.tflg1.value, 0x00) << c.name;
        EXPECT_EQ(t.Get(CFORC), 0x00) << c.name;
    }
}

TEST(TimerCapture, EdgesPerTctl2Field) {
    struct Case {
        uint8_t edges, from, to;
        bool captured;
    };
    const Case cases[] = {
        {0, 0, 1, false}, {0, 1, 0, false}, {1, 0, 1, true}, {1, 1, 0, false}, {2, 0, 1, false},
        {2, 1, 0, true},  {3, 0, 1, true},  {3, 1, 0, true}, {3, 0, 0, false}, {3, 1, 1, false},
    };
    // PA0 -> TIC3/IC3F, PA1 -> TIC2/IC2F, PA2 -> TIC1/IC1F.
    const unsigned tic[3] = {TIC3, TIC2, TIC1};
    for (int pin = 0; pin < 3; ++pin) {
        for (const Case& c : cases) {
            Timer t(0x4321);
            PresetLevel(t.io.portA, pin, c.from);
            t.Put(TCTL2, uint8_t(c.edges << (pin * 2)));
            t.Put(tic[pin], 0x00);
            t.Put(tic[pin] + 1, 0x00);
            t.io.portA.SetPin(pin, c.to);
            EXPECT_EQ(t.io.portA.PinLevel(pin), c.to);
            EXPECT_EQ(t.io.tflg1.value, c.captured ? 1u << pin : 0u)
                << "PA" << pin << " edges " << int(c.edges) << " " << int(c.from) << "->"
                << int(c.to);
            EXPECT_EQ(t.Get(tic[pin]), c.captured ? 0x43 : 0x00) << "PA" << pin;
            EXPECT_EQ(t.Get(tic[pin] + 1), c.captured ? 0x21 : 0x00) << "PA" << pin;
        }
    }
}

TEST(TimerPulse, EventCountingOnOutsideEdges) {
    struct Case {
        const char* name;
        uint8_t pactl, from, to;
        bool counted;
    };
    const Case cases[] = {
        {"falling, pedge 0", 0x40, 1, 0, true}, {"rising, pedge 0", 0x40, 0, 1, false},
        {"rising, pedge 1", 0x50, 0, 1, true},  {"falling, pedge 1", 0x50, 1, 0, false},
        {"no edge", 0x40, 1, 1, false},         {"gated mode", 0x60, 0, 1, false},
        {"accumulator off", 0x00, 1, 0, false}, {"pa7 output", 0xC0, 1, 0, false},
    };
    for (const Case& c : cases) {
        Timer t;
        PresetLevel(t.io.portA, 7, c.from);
        t.Put(PACTL, c.pactl);
        t.io.pacnt.value = 0x10;
        t.io.portA.SetPin(7, c.to);
        EXPECT_EQ(t.io.pacnt.value, c.counted ? 0x11 : 0x10) << c.name;
        EXPECT_EQ(t.io.tflg2.value, c.counted ? 0x10 : 0x00) << c.name;
    }
    Timer t;
    t.Put(PACTL, 0x40);
    PresetLevel(t.io.portA, 7, 1);
    t.io.pacnt.value = 0xFF;
    t.io.portA.SetPin(7, 0);
    EXPECT_EQ(t.io.pacnt.value, 0x00);
    EXPECT_EQ(t.io.tflg2.value, 0x30);  // PAIF and PAOVF
}

TEST(TimerHold, StopHoldsTheTimer) {
    Timer t(0x1000);
    t.cpu.PC = 0x0040;
    t.cpu.memory.Write(0x0040, 0xCF);  // STOP
    t.cpu.memory.Write(0x0041, 0x01);  // NOP
    t.cpu.CCR = 0;
    t.cpu.Step();
    ASSERT_TRUE(t.cpu.stopped);
    t.cpu.Unit<CTimerUnit>().Sync();
    const uint16_t tcnt = t.io.tcnt.Value();
    const uint16_t prescale = t.cpu.Unit<CTimerUnit>().prescaleCount;
    for (int i = 0; i < 5; ++i)
        t.cpu.Step();
    EXPECT_EQ(t.Get(TCNT) << 8 | t.Get(TCNT + 1), tcnt);
    EXPECT_EQ(t.cpu.Unit<CTimerUnit>().prescaleCount, prescale);
    t.cpu.PC = 0x0041;  // moved off the STOP from outside: the stop ends
    t.cpu.Step();       // a NOP, two cycles
    EXPECT_FALSE(t.cpu.stopped);
    EXPECT_EQ(t.Get(TCNT) << 8 | t.Get(TCNT + 1), tcnt + 2);
}

// Each flag with its enable bit requests its own source and nothing else; a
// flag without its enable bit requests nothing.
TEST(TimerInterrupts, EachFlagRequestsItsOwnSource) {
    using enum InterruptSource;
    struct Case {
        bool second;  // TFLG2/TMSK2, else TFLG1/TMSK1
        uint8_t bit;
        InterruptSource source;
    };
    const Case cases[] = {
        {false, 0x80, OutputCompare1}, {false, 0x40, OutputCompare2}, {false, 0x20, OutputCompare3},
        {false, 0x10, OutputCompare4}, {false, 0x08, OutputCompare5}, {false, 0x04, InputCapture1},
        {false, 0x02, InputCapture2},  {false, 0x01, InputCapture3},  {true, 0x80, TimerOverflow},
        {true, 0x40, RealTime},        {true, 0x20, PulseOverflow},   {true, 0x10, PulseEdge},
    };
    uint32_t all = 0;
    for (const Case& c : cases) {
        Timer t;
        CByteRegister& flag = c.second ? t.io.tflg2 : t.io.tflg1;
        CByteRegister& mask = c.second ? t.io.tmsk2 : t.io.tmsk1;
        flag.value = c.bit;
        EXPECT_EQ(t.cpu.Unit<CTimerUnit>().InterruptRequests(), 0u) << int(c.bit);
        mask.value = uint8_t(mask.value | c.bit);
        EXPECT_EQ(t.cpu.Unit<CTimerUnit>().InterruptRequests(), InterruptBit(c.source))
            << int(c.bit);
        all |= InterruptBit(c.source);
    }
    Timer t;
    t.io.tflg1.value = t.io.tmsk1.value = 0xFF;
    t.io.tflg2.value = t.io.tmsk2.value = 0xF0;
    EXPECT_EQ(t.cpu.Unit<CTimerUnit>().InterruptRequests(), all);
}

}  // namespace
