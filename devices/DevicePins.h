// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "periph/LevelTap.h"

class CHc11Cpu;

// Told of the changes of the pins it follows, at the cycle of each change
// (the processor's cycleCount then), after the port has stored them.
class CDevicePinListener {
public:
    virtual ~CDevicePinListener() = default;
    // `levels`: the port's levels now; `changed`: the followed pins that
    // changed.
    virtual void PinsChanged(int port, uint8_t levels, uint8_t changed) = 0;
};

// The devices' way into the ports: one tap per port in the ports' device
// slot, following just the pins some device listens to. A store that changes
// none of them costs the port a compare; a port without listeners has no tap.
class CDevicePins final : public CLevelRing {
public:
    explicit CDevicePins(CHc11Cpu& cpu);
    ~CDevicePins() override;
    CDevicePins(const CDevicePins&) = delete;
    CDevicePins& operator=(const CDevicePins&) = delete;

    CHc11Cpu& Cpu() const { return cpu; }
    // `listener` hears of the changes of the pins of `mask` on `port` (0..4).
    void Listen(CDevicePinListener& listener, int port, uint8_t mask);
    // Forgets every pin `listener` listens to.
    void Forget(CDevicePinListener& listener);

    void WatchedChange(CLevelTap& tap, uint8_t value, uint8_t changed) override;

private:
    struct SEntry {
        CDevicePinListener* listener;
        int port;
        uint8_t mask;
    };
    void Retap(int port);

    CHc11Cpu& cpu;
    std::array<CLevelTap, 5> taps{};
    std::vector<SEntry> entries;
    uint64_t storage = 0;  // the ring is never pushed to: every followed pin is watched
};
