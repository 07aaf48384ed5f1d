// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/PulseMeter.h"

#include <algorithm>

void CPulseMeter::Attached() {
    Listen(pin);
}

void CPulseMeter::PinsChanged(int, uint8_t levels, uint8_t) {
    const uint32_t now = Now();
    ++edges;
    lastEdge = now;
    if (levels >> pin.bit & 1) {
        if (haveRise && fellSinceRise) {
            period = now - lastRise;
            high = lastFall - lastRise;
        }
        haveRise = true;
        fellSinceRise = false;
        lastRise = now;
    } else if (haveRise) {
        lastFall = now;
        fellSinceRise = true;
        pulse = now - lastRise;
    }
}

CPulseMeter::SReading CPulseMeter::Reading() const {
    SReading r;
    r.edges = edges;
    if (pulse) {
        r.pulseUs = pulse / double(kCyclesPerMicrosecond);
        const double span = servo.maxUs - servo.minUs;
        const double f = span > 0 ? std::clamp((r.pulseUs - servo.minUs) / span, 0.0, 1.0) : 0.0;
        r.angle = servo.minAngle + f * (servo.maxAngle - servo.minAngle);
    }
    const bool stale = !period || uint64_t(Now() - lastEdge) > 4 * uint64_t(period);
    if (stale) {
        r.duty = Level(pin) ? 1.0 : 0.0;
        return r;
    }
    r.frequencyHz = kDeviceEClockHz / period;
    r.duty = double(high) / period;
    return r;
}

DeviceView CPulseMeter::View() const {
    const SReading r = Reading();
    return {{"frequency_hz", r.frequencyHz}, {"duty", r.duty},
            {"pulse_us", r.pulseUs},         {"angle", r.angle},
            {"edges", int64_t(r.edges)},     {"pin", PinText(pin)}};
}
