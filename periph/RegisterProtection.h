// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "periph/EventScheduler.h"
#include "periph/PeripheralContext.h"

// When the chip lets a program change its protected configuration bits.
//
// - The special modes (bootstrap and special test, HPRIO.SMOD = 1) allow
//   every such write at any time.
// - In the normal modes the time-protected bits (OPTION's IRQE, DLY and
//   CR1:CR0, TMSK2's PR1:PR0, clearing BPROT bits, INIT) may be written only
//   in the first 64 E cycles after a reset. The window closes at cycle 64 as
//   a scheduled event, so the clock wrapping around does not open it again.
//
// The registers that obey it (ProtectedRegisters.h, the timer's TCNT) ask
// here; the peripherals that use their bits only read the register values.
class CRegisterProtection final : public CScheduledDevice {
public:
    explicit CRegisterProtection(const CPeripheralContext& context);

    static constexpr uint32_t kWindowCycles = 64;

    // HPRIO.SMOD: bootstrap or special test mode.
    bool SpecialMode() const;
    // Whether a time-protected bit may be written now.
    bool TimedWriteAllowed() const { return SpecialMode() || windowOpen; }

    void Sync() override;
    void Skip(uint32_t) override {}
    void ClockReset() override;

private:
    CIoRegisters& io;
    const uint32_t& clock;
    CEventScheduler& events;
    bool windowOpen = true;
};
