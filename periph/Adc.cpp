// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/Adc.h"

#include <cmath>
#include <cstdlib>

#include "periph/IoRegisters.h"

namespace {

constexpr uint8_t kCcf = 0x80;
constexpr uint8_t kScan = 0x20;
constexpr uint8_t kMult = 0x10;
constexpr uint8_t kAdpu = 0x80;  // OPTION
constexpr uint8_t kCsel = 0x40;  // OPTION

double Clamp(double volts) {
    if (!(volts >= CAdc::kMinVolts)) return CAdc::kMinVolts;  // also NaN
    if (volts > CAdc::kMaxVolts) return CAdc::kMaxVolts;
    return volts;
}

}  // namespace

CAdc::CAdc(const CPeripheralContext& context)
    : io(context.io),
      cycleCount(context.cycleCount),
      events(context.events),
      offset(context.io.chip.OffsetOf("ADCTL")) {
    if (offset + 4 >= kRegisterBlockSize) std::abort();  // a description error: no ADCTL
    for (unsigned i = 0; i < 5; ++i)
        resetValues[i] = io.chip.registers[offset + i].reset;
    events.Attach(*this);
    io.Install(offset, control);
    for (unsigned i = 0; i < 4; ++i)
        io.Install(offset + 1 + i, results[i]);
    io.AddRegisterReset(*this);
    RegisterReset();
}

void CAdc::RegisterReset() {
    uint8_t* const registers[5] = {&adctl, &results[0].value, &results[1].value, &results[2].value,
                                   &results[3].value};
    for (unsigned i = 0; i < 5; ++i)
        if (resetValues[i] >= 0) *registers[i] = uint8_t(resetValues[i]);
}

uint8_t CAdc::Convert(double vin, double vrl, double vrh) {
    if (!(vin > vrl)) return 0x00;
    if (vin >= vrh) return 0xFF;
    const double code = std::floor((vin - vrl) * 256.0 / (vrh - vrl) + 0.5);
    return code >= 255.0 ? 0xFF : uint8_t(code);
}

uint8_t CAdc::Sample(unsigned k) const {
    const unsigned channel = adctl & kMult ? (adctl & 0x0C) | k : adctl & 0x0F;
    if (channel < 8) return Convert(levels[channel], vrl, vrh);
    switch (channel) {
        case 12:
            return Convert(vrh, vrl, vrh);
        case 13:
            return Convert(vrl, vrl, vrh);
        case 14:
            return Convert(vrh / 2, vrl, vrh);
        default:
            return 0x00;  // reserved channels
    }
}

void CAdc::Sync() {
    if (running) {
        const uint32_t done = (cycleCount - start) / period;
        const bool scan = adctl & kScan;
        const uint32_t upTo = scan ? done : (done < 4 ? done : 4);
        // Only the last four conversions can still be seen.
        const uint32_t from = upTo - stored > 4 ? upTo - 4 : stored;
        for (uint32_t k = from; k < upTo; ++k)
            results[k & 3].value = Sample(k & 3);
        stored = upTo;
        if (stored >= 4) adctl |= kCcf;
        if (!scan && stored == 4) running = false;
        if (stored >= 8) {
            // A scan goes on for ever: count its rounds from the last one, so
            // that the count of conversions never wraps.
            const uint32_t rounds = stored / 4 - 1;
            start += rounds * 4 * period;
            stored -= rounds * 4;
        }
    }
    ScheduleNext();
}

void CAdc::ScheduleNext() {
    // The one event that matters to a program that does not read: CCF. In a
    // scan the results move on between events and their reads sync.
    if (running && stored < 4)
        events.Schedule(*this, start + 4 * period);
    else
        events.Schedule(*this, cycleCount + CEventScheduler::kIdle);
}

void CAdc::Skip(uint32_t n) {
    if (running) start += n;
    ScheduleNext();
}

void CAdc::ClockReset() {
    running = false;
    stored = 0;
    ScheduleNext();
}

void CAdc::Start(uint8_t value) {
    adctl = uint8_t(value & 0x3F);
    running = (io.option.value & kAdpu) != 0;
    start = cycleCount;
    period = io.option.value & kCsel ? kRcConversionCycles : kConversionCycles;
    stored = 0;
    ScheduleNext();
}

void CAdc::SetInput(int pin, double volts) {
    Sync();
    levels[size_t(pin & 7)] = Clamp(volts);
}

void CAdc::SetVrh(double volts) {
    Sync();
    vrh = Clamp(volts);
}

void CAdc::SetVrl(double volts) {
    Sync();
    vrl = Clamp(volts);
}

uint8_t CAdc::Control::View() const {
    return adc.adctl;
}

uint8_t CAdc::Control::Read() {
    adc.Sync();
    return adc.adctl;
}

void CAdc::Control::Write(uint8_t value) {
    adc.Sync();
    adc.Start(value);
}

uint8_t CAdc::Result::Read() {
    adc.Sync();
    return value;
}
