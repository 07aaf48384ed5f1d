// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "devices/Hd44780.h"
#include "devices/PinDevice.h"

class CLcdBus;

// A character LCD with an HD44780-compatible controller, wired either to the
// expanded bus at an address (RS from an address line, E and R/W from the
// bus cycle) or to port pins: RS, E, R/W (optional: without it the module
// is only written) and 8 or 4 data lines.
class CLcd final : public CPinDevice {
public:
    struct SWiring {
        bool bus = false;
        // Bus: the first address, the span of its decode and the address
        // line that is RS.
        uint16_t address = 0;
        uint16_t span = 1;
        int rsLine = 0;
        // Pins.
        SPinRef rs{}, e{}, rw{};
        bool hasRw = false;
        std::vector<SPinRef> data;  // D0..D7, or D4..D7
    };
    CLcd(std::string name, int columns, int rows, double foscKhz, SWiring wiring);
    ~CLcd() override;

    const CHd44780& Controller() const { return controller; }
    const SWiring& Wiring() const { return wiring; }
    DeviceView View() const override;
    void PinsChanged(int port, uint8_t levels, uint8_t changed) override;
    void Detach() override;

private:
    friend class CLcdBus;
    void Attached() override;

    CHd44780 controller;
    SWiring wiring;
    std::unique_ptr<CLcdBus> busDevice;
    bool reading = false;  // a read cycle drives the data lines
};
