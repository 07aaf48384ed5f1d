// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "devices/Device.h"
#include "devices/DevicePins.h"
#include "devices/PinName.h"

// The E clock the devices convert their times with: 2 MHz.
inline constexpr double kDeviceEClockHz = 2e6;
inline constexpr uint32_t kCyclesPerMicrosecond = 2;

// A device on port pins: it reads their levels, drives the inputs it owns
// through the port's input drive and, when it listens, hears of changes.
class CPinDevice : public CDevice, public CDevicePinListener {
public:
    using CDevice::CDevice;
    ~CPinDevice() override;

    void Attach(const SDeviceContext& context) override;
    void Detach() override;
    void PinsChanged(int, uint8_t, uint8_t) override {}

protected:
    // Called at the end of Attach: listen and drive the first levels here.
    virtual void Attached() {}
    bool IsAttached() const { return cpu != nullptr; }
    uint8_t Level(SPinRef pin) const;
    bool IsOutput(SPinRef pin) const;
    bool IsInput(SPinRef pin) const;
    // Drives an input pin from outside; a pin that is not an input keeps its level.
    void Drive(SPinRef pin, uint8_t level);
    void Listen(SPinRef pin);
    uint32_t Now() const;
    CHc11Cpu& Cpu() const { return *cpu; }
    CHc11Board& Board() const { return *board; }

private:
    CHc11Board* board = nullptr;
    CHc11Cpu* cpu = nullptr;
    CDevicePins* pins = nullptr;
};
