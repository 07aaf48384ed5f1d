// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "devices/PinDevice.h"

// A potentiometer's wiper on a port E pin: an analog level for the A/D
// converter, between 0 V and 5 V.
class CPotentiometer final : public CPinDevice {
public:
    CPotentiometer(std::string name, SPinRef pin_, double volts_)
        : CPinDevice("pot", std::move(name)), pin(pin_), volts(volts_) {}
    double Volts() const { return volts; }
    void SetVolts(double v);
    SPinRef Pin() const { return pin; }
    DeviceView View() const override { return {{"volts", volts}, {"pin", PinText(pin)}}; }
    bool SetInput(const std::string& value, std::string& error) override;
    std::string InputHelp() const override { return "volts 0 to 5"; }

private:
    void Attached() override { SetVolts(volts); }
    SPinRef pin;
    double volts;
};
