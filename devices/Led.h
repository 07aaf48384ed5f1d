// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "devices/PinDevice.h"

// An LED on a pin: lit while the pin is at its active level.
class CLed final : public CPinDevice {
public:
    CLed(std::string name, SPinRef pin_, bool activeHigh_, std::string colour_)
        : CPinDevice("led", std::move(name)),
          pin(pin_),
          activeHigh(activeHigh_),
          colour(std::move(colour_)) {}
    bool On() const { return IsAttached() && (Level(pin) != 0) == activeHigh; }
    const std::string& Colour() const { return colour; }
    SPinRef Pin() const { return pin; }
    DeviceView View() const override {
        return {{"on", On()}, {"pin", PinText(pin)}, {"colour", colour}};
    }

private:
    SPinRef pin;
    bool activeHigh;
    std::string colour;
};
