// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/Cop.h"

#include "periph/IoRegisters.h"

namespace {

constexpr unsigned kCoprstOffset = 0x3A;
constexpr uint8_t kNocop = 0x04;  // CONFIG
constexpr uint8_t kCme = 0x08;    // OPTION
constexpr uint8_t kDisr = 0x08;   // TEST1

}  // namespace

CCop::CCop(const CPeripheralContext& context, CResetLine& resetLine_)
    : io(context.io),
      cycleCount(context.cycleCount),
      events(context.events),
      resetLine(resetLine_) {
    events.Attach(*this);
    io.Install(kCoprstOffset, coprst);
}

bool CCop::Running() const {
    return !(io.config.value & kNocop);
}

uint32_t CCop::Timeout() const {
    const uint32_t count = 1u << (2 * (io.option.value & 3));
    return origin + (clearedTap + count + 1) * kTapCycles;
}

void CCop::Sync() {
    if (failed) return events.Schedule(*this, cycleCount);  // due until the reset
    if (!Running()) return events.Schedule(*this, cycleCount + CEventScheduler::kIdle);
    const uint32_t timeout = Timeout();
    if (int32_t(cycleCount - timeout) >= 0) {
        Fail(ResetCause::Cop);
        if (failed) return events.Schedule(*this, cycleCount);
    }
    // Looked at again at every divider edge, so that a new rate counts at once.
    const uint32_t edge = origin + ((cycleCount - origin) / kTapCycles + 1) * kTapCycles;
    const uint32_t next = Timeout();
    events.Schedule(*this, int32_t(next - edge) < 0 ? next : edge);
}

void CCop::Fail(ResetCause cause) {
    if (io.test1.value & kDisr) {
        // Resets held off: the watchdog starts over.
        clearedTap = (cycleCount - origin) / kTapCycles;
        return;
    }
    failed = true;
    resetLine.RequestReset(cause);
}

void CCop::Skip(uint32_t n) {
    origin += n;
    if (io.option.value & kCme) Fail(ResetCause::ClockMonitor);
    Sync();
}

void CCop::ClockReset() {
    origin = cycleCount;
    clearedTap = 0;
    armed = false;
    failed = false;
    Sync();
}

void CCop::Service(uint8_t value) {
    Sync();
    if (value == 0x55) {
        armed = true;
    } else if (value == 0xAA && armed) {
        armed = false;
        clearedTap = (cycleCount - origin) / kTapCycles;
        Sync();
    }
}

void CCop::Coprst::Write(uint8_t value) {
    cop.Service(value);
}
