// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/Lcd.h"

#include "core/Hc11Board.h"
#include "core/MemoryDevice.h"

// The module on the expanded bus: every access is one E cycle with R/W from
// its direction; a tool's look (View) has no effect.
class CLcdBus final : public CMemoryDevice {
public:
    CLcdBus(CLcd& lcd_, CHc11Cpu& cpu_)
        : CMemoryDevice(lcd_.wiring.address, lcd_.wiring.span), lcd(lcd_), cpu(cpu_) {}
    uint8_t Read(uint16_t address) override {
        return lcd.controller.Read(address >> lcd.wiring.rsLine & 1, cpu.cycleCount);
    }
    uint8_t View(uint16_t address) const override {
        return lcd.controller.Peek(address >> lcd.wiring.rsLine & 1, cpu.cycleCount);
    }
    void Write(uint16_t address, uint8_t value) override {
        lcd.controller.Write(address >> lcd.wiring.rsLine & 1, value, cpu.cycleCount);
    }

private:
    CLcd& lcd;
    CHc11Cpu& cpu;
};

CLcd::CLcd(std::string name, int columns, int rows, double foscKhz, SWiring wiring_)
    : CPinDevice("lcd", std::move(name)),
      controller(columns, rows, foscKhz),
      wiring(std::move(wiring_)) {}

CLcd::~CLcd() {
    CLcd::Detach();
}

void CLcd::Attached() {
    controller.PowerOn(Now());
    if (wiring.bus) {
        busDevice = std::make_unique<CLcdBus>(*this, Cpu());
        // Its addresses are free of the chip's and the board's memory.
        Cpu().memory.AddDevice(busDevice.get());
        return;
    }
    Listen(wiring.e);
}

void CLcd::Detach() {
    if (busDevice && IsAttached()) Cpu().memory.RemoveDevice(busDevice.get());
    busDevice.reset();
    CPinDevice::Detach();
}

void CLcd::PinsChanged(int, uint8_t, uint8_t) {
    const uint32_t now = Now();
    const bool e = Level(wiring.e);
    const bool rs = Level(wiring.rs);
    const bool read = wiring.hasRw && Level(wiring.rw);
    const bool four = wiring.data.size() == 4;
    if (e && read) {
        // The module drives the data lines while E is high.
        const uint8_t bus = controller.Read(rs, now);
        for (size_t i = 0; i < wiring.data.size(); ++i)
            Drive(wiring.data[i], uint8_t(bus >> (i + (four ? 4 : 0)) & 1));
        reading = true;
        return;
    }
    if (e) return;
    if (reading) {
        reading = false;
        return;
    }
    // E falling with R/W low: the module latches the data lines.
    uint8_t bus = 0;
    for (size_t i = 0; i < wiring.data.size(); ++i)
        bus = uint8_t(bus | Level(wiring.data[i]) << (i + (four ? 4 : 0)));
    controller.Write(rs, bus, now);
}

DeviceView CLcd::View() const {
    const auto [row, column] = controller.CursorCell();
    std::vector<std::string> cg;
    static const char kHex[] = "0123456789ABCDEF";
    for (int c = 0; c < 8; ++c) {
        std::string rowsHex;
        for (int r = 0; r < 8; ++r) {
            const uint8_t b = controller.CgramRow(c, r);
            rowsHex += kHex[b >> 4];
            rowsHex += kHex[b & 15];
        }
        cg.push_back(rowsHex);
    }
    DeviceView v{{"lines", controller.Lines()}};
    v.push_back({"cursor", row < 0 ? std::vector<int64_t>{} : std::vector<int64_t>{row, column}});
    v.push_back({"cursor_on", controller.CursorOn()});
    v.push_back({"blink", controller.BlinkOn()});
    v.push_back({"display_on", controller.DisplayOn()});
    v.push_back({"address", int64_t(controller.AddressCounter())});
    v.push_back({"busy", controller.Busy(Now())});
    v.push_back({"lost", int64_t(controller.Lost())});
    v.push_back({"cgram", cg});
    return v;
}
