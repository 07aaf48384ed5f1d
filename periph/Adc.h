// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "periph/ChipDescription.h"
#include "periph/EventScheduler.h"
#include "periph/IoRegister.h"
#include "periph/IoRegisters.h"
#include "periph/PeripheralContext.h"

// The A/D converter: ADCTL, ADR1-ADR4 and the analog levels of the port E
// pins and of VRH and VRL.
//
// A write of ADCTL starts a sequence of four conversions, 32 E cycles each
// (an internal R-C clock of 32 us plus one E cycle with OPTION.CSEL). The
// k-th conversion stores its result in ADRk; CCF sets with the fourth. With
// SCAN the sequence goes on round ADR1-ADR4 for ever. With MULT the four
// conversions take the four channels of the group that CD:CC names; without
// it, all four take the channel CD:CA. A sequence needs OPTION.ADPU at the
// write that starts it.
//
// Between events the converter only counts: its results are worked out when
// it is next observed (an access of its registers, a level set by the host),
// from the levels as they were since it was last observed, so a level set at
// a cycle reaches exactly the conversions that end after it.
//
// The converter holds its five registers itself; the register reset gives
// them the description's reset values.
class CAdc final : public CScheduledDevice, public CRegisterReset {
public:
    static constexpr UnitKind kUnitKind = UnitKind::Adc;
    explicit CAdc(const CPeripheralContext& context);
    CAdc(const CAdc&) = delete;
    CAdc& operator=(const CAdc&) = delete;

    void Sync() override;
    void Skip(uint32_t n) override;
    // A reset: no sequence runs.
    void ClockReset() override;
    void RegisterReset() override;

    // The host side. Levels are in volts, 0.00 to 5.00 (kMinVolts..kMaxVolts;
    // others are clamped). Pin n: PEn.
    static constexpr double kMinVolts = 0.0;
    static constexpr double kMaxVolts = 5.0;
    void SetInput(int pin, double volts);
    double Input(int pin) const { return levels[size_t(pin & 7)]; }
    void SetVrh(double volts);
    void SetVrl(double volts);
    double Vrh() const { return vrh; }
    double Vrl() const { return vrl; }
    // Whether `volts` is a level the host may set.
    static bool ValidLevel(double volts) { return volts >= kMinVolts && volts <= kMaxVolts; }

    // The chip's 8-bit transfer function: 0x00 at VRL and below, 0xFF at VRH
    // and above, 256 steps of (VRH - VRL) / 256 between, each code centred on
    // its level (quantization +-1/2 LSB).
    static uint8_t Convert(double vin, double vrl, double vrh);

    static constexpr uint32_t kConversionCycles = 32;
    static constexpr uint32_t kRcConversionCycles = 65;  // 32 us at 2 MHz, plus one E cycle

private:
    class Control final : public CIoRegister {
    public:
        explicit Control(CAdc& adc_) : adc(adc_) {}
        uint8_t Read() override;
        void Write(uint8_t value) override;
        uint8_t View() const override;

    private:
        CAdc& adc;
    };
    class Result final : public CIoRegister {
    public:
        explicit Result(CAdc& adc_) : adc(adc_) {}
        uint8_t Read() override;
        void Write(uint8_t) override {}  // read-only
        uint8_t View() const override { return value; }
        uint8_t value = 0;  // ADRk

    private:
        CAdc& adc;
    };

    void Start(uint8_t value);
    // The result the k-th conversion (0..3) of the current sequence gives now.
    uint8_t Sample(unsigned k) const;
    void ScheduleNext();

    CIoRegisters& io;
    uint32_t& cycleCount;
    CEventScheduler& events;

    bool running = false;
    uint32_t start = 0;    // the cycle of the ADCTL write
    uint32_t period = 32;  // cycles per conversion
    uint32_t stored = 0;   // conversions of the sequence stored so far
    std::array<double, 8> levels{};
    double vrh = 5.0;
    double vrl = 0.0;

    uint8_t adctl = 0;  // ADCTL
    // ADCTL's offset and the description's reset values of ADCTL and ADR1-4.
    unsigned offset;
    std::array<int16_t, 5> resetValues{};
    Control control{*this};
    std::array<Result, 4> results{Result{*this}, Result{*this}, Result{*this}, Result{*this}};
};
