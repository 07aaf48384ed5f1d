// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devices/Device.h"
#include "program/DeviceSpec.h"
#include "devices/PinName.h"

// How a device uses one of its pins: it reads what the program drives
// (Sense), drives it as an input of the program (Drive), or both.
struct SPinUse {
    enum class Role { Sense, Drive, Both, Analog, Any };
    SPinRef pin;
    Role role;
};

// A device as the factory built it, with the pins and bus addresses it uses.
struct SDeviceBuild {
    std::unique_ptr<CDevice> device;
    std::vector<SPinUse> pins;
    bool bus = false;
    uint16_t busFrom = 0;
    uint16_t busTo = 0;
};

// A problem with a device spec, where its table begins.
struct SDeviceProblem {
    int line = 0;
    int column = 0;
    std::string message;
    // "LINE:COLUMN: device 'NAME': MESSAGE" (without the place when the
    // spec came from no file).
    std::string Text() const;
};

// The kinds the factory builds.
const std::vector<std::string>& DeviceKinds();

// Builds the device `spec` describes. Checks every option (type, range,
// unknown names) and that each pin can play its part on the chip (a button
// on an output-only pin, an LED on an input-only pin, a potentiometer off
// port E are problems). Null with `problem` set on a fault.
SDeviceBuild BuildDevice(const SDeviceSpec& spec, SDeviceProblem& problem);
