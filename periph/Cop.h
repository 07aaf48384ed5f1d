// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "periph/ChipDescription.h"
#include "periph/EventScheduler.h"
#include "periph/IoRegister.h"
#include "periph/PeripheralContext.h"
#include "periph/ResetLine.h"

class CIoRegisters;

// The COP watchdog and the clock monitor.
//
// The watchdog counts the E/2^15 clock, a tap of a divider that runs from
// reset, and resets the chip through the COP vector when the count reaches
// 1, 4, 16 or 64 (OPTION CR1:CR0) more than the edges seen at its last
// clearing: a timeout 16.4, 65.5, 262 or 1049 ms after the clearing at 2 MHz,
// up to one E/2^15 period later, as the manual says (the clearing is not in
// step with the divider). Writing 0x55 and then 0xAA to COPRST clears it.
// It runs while CONFIG.NOCOP is clear (latched at reset), and its reset is
// held off while TEST1.DISR is set (the special modes set it at reset).
//
// The clock monitor (OPTION.CME) resets the chip through its vector when the
// E clock stops: in this machine only STOP stops it.
class CCop final : public CScheduledDevice {
public:
    static constexpr UnitKind kUnitKind = UnitKind::Cop;
    CCop(const CPeripheralContext& context, CResetLine& resetLine);
    CCop(const CCop&) = delete;
    CCop& operator=(const CCop&) = delete;

    void Sync() override;
    // STOP held the clocks: the divider did not run, and with CME the clock
    // monitor fails.
    void Skip(uint32_t n) override;
    // A reset clears the watchdog and the divider.
    void ClockReset() override;

    static constexpr uint32_t kTapCycles = 1u << 15;
    // The cycle at which the watchdog times out, while it runs.
    uint32_t Timeout() const;
    bool Running() const;

private:
    class Coprst final : public CIoRegister {
    public:
        explicit Coprst(CCop& c) : cop(c) {}
        uint8_t Read() override { return 0x00; }
        void Write(uint8_t value) override;
        uint8_t View() const override { return 0x00; }

    private:
        CCop& cop;
    };
    void Service(uint8_t value);
    void Fail(ResetCause cause);

    CIoRegisters& io;
    uint32_t& cycleCount;
    CEventScheduler& events;
    CResetLine& resetLine;

    uint32_t origin = 0;      // the cycle at which the divider started (shifted by STOP)
    uint32_t clearedTap = 0;  // the divider edges seen at the last clearing
    bool armed = false;       // 0x55 written
    bool failed = false;      // a reset asked for and not yet performed

    Coprst coprst{*this};
};
