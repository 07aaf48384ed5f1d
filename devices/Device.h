// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

class CHc11Board;
class CDevicePins;

// One value of a device's state as its view gives it ("on", "lines", ...).
struct SDeviceField {
    using Value = std::variant<bool, int64_t, double, std::string, std::vector<std::string>,
                               std::vector<int64_t>>;
    std::string key;
    Value value;
};
using DeviceView = std::vector<SDeviceField>;

// What a device attaches to: the board with its processor (ports, A/D
// converter, memory map, clock) and the taps that tell devices of the
// changes of the pins they follow.
struct SDeviceContext {
    CHc11Board& board;
    CDevicePins& pins;
};

// Something on the board's pins or bus: an LED, a key, a display. It keeps
// its own state, follows the pins it watches at the cycle of each change
// (CDevicePins) or answers bus accesses at their cycle, and drives the pins
// it owns through the ports' input drive.
//
// A device is touched only by the thread that holds the machine: the worker
// during a run, anyone else through the gate.
class CDevice {
public:
    CDevice(std::string kind_, std::string name_)
        : kind(std::move(kind_)), name(std::move(name_)) {}
    virtual ~CDevice() = default;
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;

    const std::string& Kind() const { return kind; }
    const std::string& Name() const { return name; }

    // Connects the device to the board; Detach lets go of everything it
    // attached to. A device is attached to at most one board at a time.
    virtual void Attach(const SDeviceContext& context) = 0;
    virtual void Detach() = 0;

    // The state as of the processor's clock, without side effects.
    virtual DeviceView View() const = 0;

    // An input from outside as text ("1", "on", "0x5A", "5", "2.5"): what
    // velmora-run's --device gives and the Board window sends. False with
    // `error` set for a value the device does not take; nothing changes then.
    virtual bool SetInput(const std::string& value, std::string& error) {
        (void)value;
        error = "takes no input";
        return false;
    }
    // What SetInput takes, for messages ("0 or 1", "volts 0 to 5", ...);
    // empty for a device without inputs.
    virtual std::string InputHelp() const { return {}; }

private:
    std::string kind;
    std::string name;
};
