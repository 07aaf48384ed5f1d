// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <string>

#include "devices/Device.h"
#include "periph/Pin.h"

class CHc11Cpu;

// The four-character display: four LED characters wired to port B (the
// character code), PC1:PC0 (the position, 0 rightmost) and STRB. Each time
// STRB is driven low it latches port B's code into the cell PC1:PC0 names;
// a code outside 0x20-0x5F shows a blank. A reset does not blank the cells.
//
// It follows STRB as the pin's observer and passes every call on to the
// observer it found there. The cells are atomic: a window may read them
// between its frames without the gate.
class CCharDisplay final : public CDevice, public CPinObserver {
public:
    static constexpr uint8_t kFirst = 0x20;
    static constexpr uint8_t kLast = 0x5F;
    explicit CCharDisplay(std::string name = "display");
    ~CCharDisplay() override;

    void Attach(const SDeviceContext& context) override;
    void Detach() override;
    void PinChanged(uint8_t level) override;
    // The latch for STRB driven to `level`, with port B's and port C's
    // levels.
    void Latch(uint8_t level, uint8_t code, uint8_t positionPort);
    // The code latched at position 0-3 (0x20 for a blank).
    uint8_t CellCode(int position) const;
    // The four cells, leftmost (position 3) first.
    std::string Text() const;
    DeviceView View() const override { return {{"text", Text()}}; }

private:
    struct alignas(64) SCells {
        std::array<std::atomic<uint8_t>, 4> code;
    } cells;
    CHc11Cpu* cpu = nullptr;
    CPinObserver* chained = nullptr;
};
