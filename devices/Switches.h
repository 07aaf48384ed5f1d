// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "devices/PinDevice.h"

// Contacts that drive input pins: a push button (momentary), a toggle switch
// or a DIP switch bank of up to eight. A closed contact puts its pin at the
// active level, an open one at the other (the pull resistor's).
class CSwitchBank final : public CPinDevice {
public:
    enum class Type { Button, Toggle, Dip };
    CSwitchBank(Type type_, std::string name, std::vector<SPinRef> pins_, bool activeHigh_,
                uint32_t closed_);

    Type GetType() const { return type; }
    size_t Count() const { return pins.size(); }
    const std::vector<SPinRef>& Pins() const { return pins; }
    // Bit n: contact n closed.
    uint32_t Closed() const { return closed; }
    void SetClosed(uint32_t bits);

    DeviceView View() const override;
    bool SetInput(const std::string& value, std::string& error) override;
    std::string InputHelp() const override;

private:
    void Attached() override;
    void DriveAll();

    Type type;
    std::vector<SPinRef> pins;
    bool activeHigh;
    uint32_t closed;
};
