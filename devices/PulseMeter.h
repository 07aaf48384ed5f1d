// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "devices/PinDevice.h"

// A meter on a pin: the frequency and duty cycle of the last whole period
// (rising edge to rising edge) and the width of the last high pulse, which a
// servo takes as an angle (minUs gives minAngle, maxUs maxAngle, linear
// between, clamped). A signal with no edge for four of its periods reads as
// 0 Hz with the duty of its level.
class CPulseMeter final : public CPinDevice {
public:
    struct SServo {
        double minUs = 1000;
        double maxUs = 2000;
        double minAngle = 0;
        double maxAngle = 180;
    };
    CPulseMeter(std::string name, SPinRef pin_, SServo servo_)
        : CPinDevice("meter", std::move(name)), pin(pin_), servo(servo_) {}

    struct SReading {
        double frequencyHz = 0;
        double duty = 0;
        double pulseUs = 0;
        double angle = 0;
        uint64_t edges = 0;
    };
    SReading Reading() const;
    DeviceView View() const override;
    void PinsChanged(int port, uint8_t levels, uint8_t changed) override;

private:
    void Attached() override;

    SPinRef pin;
    SServo servo;
    bool haveRise = false;
    bool fellSinceRise = false;
    uint32_t lastRise = 0;
    uint32_t lastFall = 0;
    uint32_t lastEdge = 0;
    uint32_t period = 0;  // of the last whole period, 0 before one
    uint32_t high = 0;    // its high time
    uint32_t pulse = 0;   // the last high pulse, 0 before one
    uint64_t edges = 0;
};
