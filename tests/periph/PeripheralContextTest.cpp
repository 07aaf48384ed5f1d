// SPDX-License-Identifier: GPL-3.0-or-later
// A peripheral written against CPeripheralContext alone, as the serial port
// and the A/D converter are: the processor syncs it at its event and takes
// its interrupt without knowing it.

#include <gtest/gtest.h>

#include "support/Machine.h"
#include "periph/EventScheduler.h"
#include "periph/InterruptRequests.h"
#include "periph/PeripheralContext.h"

namespace {

// One event at cycle `due`, at which the device sets its flag; its source
// requests while the flag and the enable bit are both set.
class CTestDevice final : public CScheduledDevice, public CInterruptRequester {
public:
    CTestDevice(const CPeripheralContext& context, InterruptSource source_, uint32_t due_)
        : clock(context.cycleCount), events(context.events), source(source_), due(due_) {
        events.Attach(*this);
        context.interrupts.Attach(*this);
        events.Schedule(*this, due);
    }
    void Sync() override {
        ++syncs;
        if (!flag && int32_t(clock - due) >= 0) {
            flag = true;
            firedAt = clock;
        }
        events.Schedule(*this, flag ? clock + CEventScheduler::kIdle : due);
    }
    void Skip(uint32_t n) override { due += n; }
    void ClockReset() override {}
    uint32_t InterruptRequests() const override {
        return flag && enabled ? InterruptBit(source) : 0;
    }

    const uint32_t& clock;
    CEventScheduler& events;
    InterruptSource source;
    uint32_t due;
    bool flag = false;
    bool enabled = true;
    uint32_t firedAt = 0;
    int syncs = 0;
};

CPeripheralContext Context(CHc11Cpu& cpu) {
    return {cpu.io, cpu.cycleCount, cpu.events, cpu.interrupts};
}

constexpr uint8_t kNop = 0x01;

TEST(PeripheralContext, DeviceIsSyncedAtTheEndOfTheStepThatReachesItsEvent) {
    Machine m(Machine::Setup::VectorStubs);
    const uint32_t due = m.cpu.cycleCount + 101;
    CTestDevice device(Context(m.cpu), InterruptSource::Sci, due);
    device.syncs = 0;
    m.Poke(Machine::kCode, std::vector<uint8_t>(200, kNop));
    m.cpu.PC = Machine::kCode;
    while (int32_t(m.cpu.cycleCount - due) < 0) {
        m.cpu.Step();
        if (int32_t(m.cpu.cycleCount - due) < 0) {
            EXPECT_FALSE(device.flag) << m.cpu.cycleCount;
        }
    }
    EXPECT_TRUE(device.flag);
    EXPECT_EQ(device.firedAt, due + 1);  // the NOP that began at due - 1
    EXPECT_EQ(device.syncs, 1) << "between its events a device is left alone";
    m.cpu.Step();  // I is set: the request waits
    EXPECT_EQ(m.cpu.PC, Machine::kCode + 52);
}

// The new sources take their vectors in the fixed chain, below the timer's,
// unless HPRIO raises one.
TEST(PeripheralContext, SourcesTakeTheirVectorsInTheChain) {
    struct Case {
        const char* name;
        bool spi, sci, timerOverflow;
        uint8_t psel;
        uint16_t vector;
    };
    const Case cases[] = {
        {"SCI", false, true, false, 6, 0x16},
        {"SPI", true, false, false, 6, 0x18},
        {"SPI before SCI", true, true, false, 6, 0x18},
        {"TOF before SCI", false, true, true, 6, 0x1E},
        {"SCI raised above TOF", false, true, true, 4, 0x16},
        {"SPI raised above TOF", true, false, true, 3, 0x18},
        {"raised source not requesting", false, true, true, 3, 0x1E},
    };
    for (const Case& c : cases) {
        Machine m(Machine::Setup::VectorStubs);
        CTestDevice spi(Context(m.cpu), InterruptSource::Spi, m.cpu.cycleCount);
        CTestDevice sci(Context(m.cpu), InterruptSource::Sci, m.cpu.cycleCount);
        spi.enabled = c.spi;
        sci.enabled = c.sci;
        if (c.timerOverflow) {
            m.cpu.io.tmsk2.value = 0x80;
            m.cpu.io.tflg2.value = 0x80;
        }
        m.cpu.io.hprio.value = uint8_t(0x00 | c.psel);
        m.cpu.SP = 0x01F0;
        m.Run({0x0E});  // CLI
        m.cpu.Step();
        EXPECT_EQ(m.cpu.PC, Machine::VectorTarget(c.vector)) << c.name;
    }
}

// WAI asks the sources in every cycle it waits; the event that sets the flag
// is synced for it even though nothing else observes the device.
TEST(PeripheralContext, WaiWakesOnTheNewSource) {
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.SP = 0x01F0;
    m.Poke(Machine::kCode, {0x0E, 0x3E});  // CLI; WAI
    m.cpu.PC = Machine::kCode;
    const uint32_t due = m.cpu.cycleCount + 500;
    CTestDevice device(Context(m.cpu), InterruptSource::Sci, due);
    while (m.cpu.PC != Machine::VectorTarget(0x16) && int32_t(m.cpu.cycleCount - due) < 1000)
        m.cpu.Step();
    EXPECT_EQ(m.cpu.PC, Machine::VectorTarget(0x16));
    EXPECT_GE(device.firedAt, due);
    EXPECT_LE(m.cpu.cycleCount - due, 20u);
}

}  // namespace
