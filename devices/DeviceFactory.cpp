// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/DeviceFactory.h"

#include "devices/CharDisplay.h"
#include "devices/DeviceOptions.h"
#include "devices/Digits.h"
#include "devices/Keypad.h"
#include "devices/Lcd.h"
#include "devices/Led.h"
#include "devices/Potentiometer.h"
#include "devices/PulseMeter.h"
#include "devices/Switches.h"

std::string SDeviceProblem::Text() const {
    std::string s;
    if (line > 0) s = std::to_string(line) + ":" + std::to_string(column) + ": ";
    return s + message;
}

const std::vector<std::string>& DeviceKinds() {
    static const std::vector<std::string> kinds{"led", "button", "switch", "dip",   "digits",
                                                "lcd", "keypad", "pot",    "meter", "chardisplay"};
    return kinds;
}

namespace {

using Role = SPinUse::Role;

// Which directions a pin can take on the chip.
bool CanBeInput(SPinRef p) {
    return !(p.port == 0 && p.bit >= 3 && p.bit <= 6) && p.port != 1;
}
bool CanBeOutput(SPinRef p) {
    return !(p.port == 0 && p.bit <= 2) && p.port != 4;
}

// The role's demand on the pin; empty when it can play it.
std::string RoleFault(const SPinUse& u) {
    const std::string name = PinText(u.pin);
    switch (u.role) {
        case Role::Sense:
            if (!CanBeOutput(u.pin))
                return name + " is an input-only pin; the program cannot drive it";
            break;
        case Role::Drive:
            if (!CanBeInput(u.pin))
                return name + " is an output-only pin; the device cannot drive it";
            break;
        case Role::Both:
            if (!CanBeInput(u.pin) || !CanBeOutput(u.pin))
                return name + " is not a bidirectional pin (PA7, port C or port D)";
            break;
        case Role::Analog:
            if (u.pin.port != 4) return name + " is no analog input (PE0 to PE7)";
            break;
        case Role::Any:
            break;
    }
    return {};
}

void Use(SDeviceBuild& b, const std::vector<SPinRef>& pins, Role role) {
    for (SPinRef p : pins)
        b.pins.push_back({p, role});
}

SDeviceBuild Led(const SDeviceSpec& s, CDeviceOptions& o) {
    SDeviceBuild b;
    const auto pin = o.Pin("pin");
    const bool high = o.ActiveHigh("active", true);
    const std::string colour =
        o.Choice("colour", {"red", "green", "yellow", "blue", "white", "orange"}, "red");
    if (!o.Finish()) return b;
    b.device = std::make_unique<CLed>(s.name, *pin, high, colour);
    Use(b, {*pin}, Role::Sense);
    return b;
}

SDeviceBuild Contacts(const SDeviceSpec& s, CDeviceOptions& o) {
    SDeviceBuild b;
    const CSwitchBank::Type type = s.kind == "button"   ? CSwitchBank::Type::Button
                                   : s.kind == "switch" ? CSwitchBank::Type::Toggle
                                                        : CSwitchBank::Type::Dip;
    std::vector<SPinRef> pins;
    uint32_t closed = 0;
    if (type == CSwitchBank::Type::Dip) {
        if (auto p = o.Pins("pins", 1, 8)) pins = *p;
        if (auto v = o.Integer("value", 0, 255)) closed = uint32_t(*v);
        if (!o.Failed() && closed >> pins.size())
            o.Fail("'value' has more bits than the bank has switches");
    } else {
        if (auto p = o.Pin("pin")) pins = {*p};
        const char* key = type == CSwitchBank::Type::Button ? "pressed" : "on";
        if (auto v = o.Boolean(key)) closed = *v ? 1 : 0;
    }
    const bool high = o.ActiveHigh("active", false);
    if (!o.Finish()) return b;
    Use(b, pins, Role::Drive);
    b.device = std::make_unique<CSwitchBank>(type, s.name, std::move(pins), high, closed);
    return b;
}

SDeviceBuild Digits(const SDeviceSpec& s, CDeviceOptions& o) {
    SDeviceBuild b;
    const auto segments = o.Pins("segments", 7, 64, true, true);
    const auto selects = o.Pins("select", 1, CDigits::kMaxDigits, false);
    const bool segHigh = o.ActiveHigh("segment_active", true);
    const bool selHigh = o.ActiveHigh("select_active", true);
    const auto ms = o.Integer("persistence_ms", 1, 1000);
    if (!o.Finish()) return b;
    size_t per = 0;
    const size_t n = segments->size();
    if (selects) {
        if (n == 7 || n == 8) per = n;
    } else if (n % 8 == 0 && n / 8 <= CDigits::kMaxDigits) {
        per = 8;
    } else if (n % 7 == 0 && n / 7 <= CDigits::kMaxDigits) {
        per = 7;
    }
    if (!per) {
        o.Fail(selects ? "'segments' must have 7 or 8 pins (a to g and the point) when digits are "
                         "selected"
                       : "'segments' must have 7 or 8 pins for each digit, up to 8 digits");
        return b;
    }
    Use(b, *segments, Role::Sense);
    if (selects) Use(b, *selects, Role::Sense);
    b.device = std::make_unique<CDigits>(s.name, *segments, per,
                                         selects ? *selects : std::vector<SPinRef>{}, segHigh,
                                         selHigh, uint32_t(ms.value_or(20) * 2000));
    return b;
}

SDeviceBuild Lcd(const SDeviceSpec& s, CDeviceOptions& o) {
    SDeviceBuild b;
    const std::string size = o.Choice("size", {"16x2", "20x4", "40x2"}, "16x2");
    const double fosc = o.Number("fosc_khz", 100, 1000).value_or(270);
    CLcd::SWiring w;
    if (o.Has("address")) {
        w.bus = true;
        const auto address = o.Integer("address", 0, 0xFFFF, true);
        const auto rsLine = o.Integer("rs_line", 0, 15);
        w.rsLine = int(rsLine.value_or(0));
        w.address = uint16_t(address.value_or(0));
        w.span = uint16_t((2u << w.rsLine) - 1);
        if (!o.Failed() && (w.address & w.span))
            o.Fail("'address' must be a multiple of " + std::to_string(w.span + 1) +
                   " so that RS is its address line " + std::to_string(w.rsLine));
        if (!o.Failed() && uint32_t(w.address) + w.span > 0xFFFF)
            o.Fail("'address' leaves no room for the module's addresses");
    } else {
        if (auto p = o.Pin("rs")) w.rs = *p;
        if (auto p = o.Pin("e")) w.e = *p;
        if (auto p = o.Pin("rw", false)) {
            w.rw = *p;
            w.hasRw = true;
        }
        if (auto d = o.Pins("data", 4, 8)) {
            w.data = *d;
            if (d->size() != 4 && d->size() != 8)
                o.Fail("'data' must list 8 pins (D0 to D7) or 4 (D4 to D7)");
        }
    }
    if (!o.Finish()) return b;
    if (w.bus) {
        b.bus = true;
        b.busFrom = w.address;
        b.busTo = uint16_t(w.address + w.span);
    } else {
        Use(b, {w.rs, w.e}, Role::Sense);
        if (w.hasRw) Use(b, {w.rw}, Role::Sense);
        Use(b, w.data, w.hasRw ? Role::Both : Role::Sense);
    }
    const int columns = size == "16x2" ? 16 : size == "20x4" ? 20 : 40;
    const int rows = size == "20x4" ? 4 : 2;
    b.device = std::make_unique<CLcd>(s.name, columns, rows, fosc, w);
    return b;
}

SDeviceBuild Keypad(const SDeviceSpec& s, CDeviceOptions& o) {
    SDeviceBuild b;
    const auto rows = o.Pins("rows", 1, 4);
    const auto columns = o.Pins("columns", 1, 4);
    const bool pullUp = o.Choice("pull", {"up", "down"}, "up") == "up";
    auto keyRows = o.List("keys");
    if (!o.Finish()) return b;
    std::vector<std::string> labels;
    if (!keyRows) {
        static const char* const kDefault[4] = {"123A", "456B", "789C", "*0#D"};
        for (size_t r = 0; r < rows->size(); ++r)
            for (size_t c = 0; c < columns->size(); ++c)
                labels.push_back(std::string(1, kDefault[r][c]));
    } else {
        if (keyRows->size() != rows->size()) {
            o.Fail("'keys' must have one string for each of the " + std::to_string(rows->size()) +
                   " rows");
            return b;
        }
        for (const std::string& row : *keyRows) {
            if (row.size() != columns->size()) {
                o.Fail("'keys' row \"" + row + "\" must have one character for each of the " +
                       std::to_string(columns->size()) + " columns");
                return b;
            }
            for (char c : row)
                labels.push_back(std::string(1, c));
        }
    }
    for (SPinRef r : *rows)
        for (SPinRef c : *columns)
            if (r == c) {
                o.Fail(PinText(r) + " is both a row and a column");
                return b;
            }
    Use(b, *rows, Role::Sense);
    Use(b, *columns, Role::Drive);
    b.device = std::make_unique<CKeypad>(s.name, *rows, *columns, std::move(labels), pullUp);
    return b;
}

SDeviceBuild Pot(const SDeviceSpec& s, CDeviceOptions& o) {
    SDeviceBuild b;
    const auto pin = o.Pin("pin");
    const double volts = o.Number("volts", 0, 5).value_or(0);
    if (!o.Finish()) return b;
    Use(b, {*pin}, Role::Analog);
    b.device = std::make_unique<CPotentiometer>(s.name, *pin, volts);
    return b;
}

SDeviceBuild Meter(const SDeviceSpec& s, CDeviceOptions& o) {
    SDeviceBuild b;
    const auto pin = o.Pin("pin");
    CPulseMeter::SServo servo;
    servo.minUs = o.Number("min_us", 0, 100000).value_or(servo.minUs);
    servo.maxUs = o.Number("max_us", 0, 100000).value_or(servo.maxUs);
    servo.minAngle = o.Number("min_angle", -360, 360).value_or(servo.minAngle);
    servo.maxAngle = o.Number("max_angle", -360, 360).value_or(servo.maxAngle);
    if (!o.Failed() && servo.maxUs <= servo.minUs) o.Fail("'max_us' must be above 'min_us'");
    if (!o.Finish()) return b;
    Use(b, {*pin}, Role::Any);
    b.device = std::make_unique<CPulseMeter>(s.name, *pin, servo);
    return b;
}

SDeviceBuild CharDisplay(const SDeviceSpec& s, CDeviceOptions& o) {
    SDeviceBuild b;
    if (!o.Finish()) return b;
    // Port B, PC1:PC0 and STRB, wired once and for all, whatever else the
    // board puts there: it only looks at them.
    b.device = std::make_unique<CCharDisplay>(s.name);
    return b;
}

bool ValidName(const std::string& n) {
    if (n.empty() || n.size() > 32) return false;
    for (char c : n)
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
              c == '_' || c == '-'))
            return false;
    return true;
}

}  // namespace

SDeviceBuild BuildDevice(const SDeviceSpec& spec, SDeviceProblem& problem) {
    problem = {spec.line, spec.column, {}};
    auto fail = [&](const std::string& m) {
        problem.message =
            (spec.name.empty() ? std::string("device") : "device '" + spec.name + "'") + ": " + m;
        return SDeviceBuild{};
    };
    if (!ValidName(spec.name))
        return fail("a device needs a name of letters, digits, '_' and '-' (up to 32)");
    CDeviceOptions o(spec);
    SDeviceBuild b;
    const std::string& k = spec.kind;
    if (k == "led")
        b = Led(spec, o);
    else if (k == "button" || k == "switch" || k == "dip")
        b = Contacts(spec, o);
    else if (k == "digits")
        b = Digits(spec, o);
    else if (k == "lcd")
        b = Lcd(spec, o);
    else if (k == "keypad")
        b = Keypad(spec, o);
    else if (k == "pot")
        b = Pot(spec, o);
    else if (k == "meter")
        b = Meter(spec, o);
    else if (k == "chardisplay")
        b = CharDisplay(spec, o);
    else {
        std::string all;
        for (const std::string& kind : DeviceKinds())
            all += (all.empty() ? "" : ", ") + kind;
        return fail("unknown kind \"" + k + "\" (one of " + all + ")");
    }
    if (o.Failed() || !b.device) return fail(o.Problem());
    for (const SPinUse& u : b.pins)
        if (const std::string f = RoleFault(u); !f.empty()) return fail(f);
    return b;
}
