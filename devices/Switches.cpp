// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/Switches.h"

#include "devices/InputValue.h"

namespace {
const char* KindName(CSwitchBank::Type t) {
    return t == CSwitchBank::Type::Button   ? "button"
           : t == CSwitchBank::Type::Toggle ? "switch"
                                            : "dip";
}
}  // namespace

CSwitchBank::CSwitchBank(Type type_, std::string name, std::vector<SPinRef> pins_, bool activeHigh_,
                         uint32_t closed_)
    : CPinDevice(KindName(type_), std::move(name)),
      type(type_),
      pins(std::move(pins_)),
      activeHigh(activeHigh_),
      closed(closed_ & ((1u << pins.size()) - 1)) {}

void CSwitchBank::Attached() {
    DriveAll();
}

void CSwitchBank::DriveAll() {
    for (size_t i = 0; i < pins.size(); ++i) {
        const bool on = closed >> i & 1;
        Drive(pins[i], uint8_t(on == activeHigh));
    }
}

void CSwitchBank::SetClosed(uint32_t bits) {
    closed = bits & ((1u << pins.size()) - 1);
    DriveAll();
}

DeviceView CSwitchBank::View() const {
    switch (type) {
        case Type::Button:
            return {{"pressed", closed != 0}, {"pin", PinText(pins[0])}};
        case Type::Toggle:
            return {{"on", closed != 0}, {"pin", PinText(pins[0])}};
        case Type::Dip:
            break;
    }
    std::string bits;
    for (size_t i = pins.size(); i-- > 0;)
        bits += closed >> i & 1 ? '1' : '0';
    return {{"value", int64_t(closed)}, {"switches", bits}};
}

std::string CSwitchBank::InputHelp() const {
    if (type != Type::Dip) return "1 or 0 (on, off, pressed, released)";
    return "a value 0 to " + std::to_string((1u << pins.size()) - 1) +
           " (bit n: switch n on; decimal, 0x or 0b)";
}

bool CSwitchBank::SetInput(const std::string& value, std::string& error) {
    if (type != Type::Dip) {
        const auto on = InputValue::Contact(value);
        if (!on) {
            error = "takes " + InputHelp() + ", not \"" + value + "\"";
            return false;
        }
        SetClosed(*on ? 1 : 0);
        return true;
    }
    const auto bits = InputValue::Count(value);
    if (!bits || *bits >> pins.size()) {
        error = "takes " + InputHelp() + ", not \"" + value + "\"";
        return false;
    }
    SetClosed(uint32_t(*bits));
    return true;
}
