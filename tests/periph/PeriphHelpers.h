// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "periph/Chips.h"
#include "periph/Port.h"

// Gives pin n of `port` a level whatever its kind, as the outside would
// through an Input pin, with no capture or count and no observer told.
inline void PresetLevel(CPort& port, int n, uint8_t level) {
    const PinKind kind = port.PinKindOf(n);
    CPortObserver* observer = port.Observer();
    CPinObserver* pinObserver = port.PinObserver(n);
    port.ClearObserver();
    port.ClearPinObserver(n);
    port.SetPinKind(n, PinKind::Input);
    port.CPort::SetPin(n, level);
    port.SetPinKind(n, kind);
    port.SetObserver(observer);
    port.SetPinObserver(n, pinObserver);
}

// Observers that write what they are told into one shared log.
struct LogPortObserver : CPortObserver {
    explicit LogPortObserver(std::vector<std::string>& log_, std::string name_ = "port")
        : log(log_), name(std::move(name_)) {}
    void PortChanged(uint8_t value) override { log.push_back(name + "=" + std::to_string(value)); }
    std::vector<std::string>& log;
    std::string name;
};

struct LogPinObserver : CPinObserver {
    LogPinObserver(std::vector<std::string>& log_, std::string name_)
        : log(log_), name(std::move(name_)) {}
    void PinChanged(uint8_t level) override { log.push_back(name + "=" + std::to_string(level)); }
    std::vector<std::string>& log;
    std::string name;
};

// The standard chip's register offsets by their manual names, from its
// description (periph/Chips.h).
namespace Reg {
consteval unsigned Of(std::string_view name) {
    const unsigned offset = Chips::kStandard.OffsetOf(name);
    if (offset >= kRegisterBlockSize) throw "no register of that name";
    return offset;
}
inline constexpr unsigned PORTA = Of("PORTA");
inline constexpr unsigned PIOC = Of("PIOC");
inline constexpr unsigned PORTC = Of("PORTC");
inline constexpr unsigned PORTB = Of("PORTB");
inline constexpr unsigned PORTCL = Of("PORTCL");
inline constexpr unsigned DDRC = Of("DDRC");
inline constexpr unsigned PORTD = Of("PORTD");
inline constexpr unsigned DDRD = Of("DDRD");
inline constexpr unsigned PORTE = Of("PORTE");
inline constexpr unsigned CFORC = Of("CFORC");
inline constexpr unsigned OC1M = Of("OC1M");
inline constexpr unsigned OC1D = Of("OC1D");
inline constexpr unsigned TCNT = Of("TCNT");
inline constexpr unsigned TIC1 = Of("TIC1");
inline constexpr unsigned TIC2 = Of("TIC2");
inline constexpr unsigned TIC3 = Of("TIC3");
inline constexpr unsigned TOC1 = Of("TOC1");
inline constexpr unsigned TOC2 = Of("TOC2");
inline constexpr unsigned TOC3 = Of("TOC3");
inline constexpr unsigned TOC4 = Of("TOC4");
inline constexpr unsigned TOC5 = Of("TOC5");
inline constexpr unsigned TCTL1 = Of("TCTL1");
inline constexpr unsigned TCTL2 = Of("TCTL2");
inline constexpr unsigned TMSK1 = Of("TMSK1");
inline constexpr unsigned TFLG1 = Of("TFLG1");
inline constexpr unsigned TMSK2 = Of("TMSK2");
inline constexpr unsigned TFLG2 = Of("TFLG2");
inline constexpr unsigned PACTL = Of("PACTL");
inline constexpr unsigned PACNT = Of("PACNT");
inline constexpr unsigned SPCR = Of("SPCR");
inline constexpr unsigned HPRIO = Of("HPRIO");
inline constexpr unsigned INIT = Of("INIT");
inline constexpr unsigned CONFIG = Of("CONFIG");
}  // namespace Reg
