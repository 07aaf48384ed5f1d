// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/ChipOptions.h"

#include "cli/Options.h"
#include "periph/Adc.h"

namespace ChipOptions {

bool ParseVolts(const std::string& text, double& volts) {
    size_t i = 0;
    double value = 0;
    int digits = 0;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++digits) {
        if (digits > 3) return false;
        value = value * 10 + (text[i] - '0');
    }
    if (i < text.size() && text[i] == '.') {
        ++i;
        double scale = 0.1;
        int fraction = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i, ++fraction) {
            if (fraction >= 6) return false;
            value += (text[i] - '0') * scale;
            scale /= 10;
        }
        digits += fraction;
    }
    if (i != text.size() || digits == 0 || !CAdc::ValidLevel(value)) return false;
    volts = value;
    return true;
}

bool ParseAnalog(const std::string& text, CLineEvent& event) {
    if (text.size() < 5 || text.compare(0, 2, "PE") != 0 || text[2] < '0' || text[2] > '7' ||
        text[3] != '=')
        return false;
    const size_t at = text.find('@', 4);
    double volts = 0;
    if (!ParseVolts(text.substr(4, at == std::string::npos ? std::string::npos : at - 4), volts))
        return false;
    uint64_t cycle = 0;
    if (at != std::string::npos) {
        const std::string c = text.substr(at + 1);
        if (c.empty() || c.size() > 19) return false;
        for (char ch : c) {
            if (ch < '0' || ch > '9') return false;
            cycle = cycle * 10 + uint64_t(ch - '0');
        }
    }
    event.target = CLineEvent::Target::Analog;
    event.port = 4;
    event.pin = text[2] - '0';
    event.volts = volts;
    event.cycle = cycle;
    return true;
}

bool ParseConfig(const std::string& text, uint8_t& value) {
    size_t i = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X') ? 2 : 0;
    if (text.size() - i < 1 || text.size() - i > 2) return false;
    unsigned v = 0;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        int d = -1;
        if (c >= '0' && c <= '9') d = c - '0';
        if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
        if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
        if (d < 0) return false;
        v = v * 16 + unsigned(d);
    }
    value = uint8_t(v);
    return true;
}

Result Parse(const std::string& option, bool hasInlineValue,
             const std::function<bool(std::string&)>& value, CRunOptions& options,
             std::string& error) {
    CChipOptions& chip = options.chip;
    std::string v;
    auto bad = [&](const char* expected) {
        error = option + ": '" + v + "' is not " + expected;
        return Result::Error;
    };
    if (option == "--stop-on-reset") {
        if (hasInlineValue) {
            error = option + ": takes no value";
            return Result::Error;
        }
        chip.stopOnReset = true;
        return Result::Taken;
    }
    const bool known = option == "--analog" || option == "--vrh" || option == "--vrl" ||
                       option == "--config" || option == "--spi-out" || option == "--spi-in";
    if (!known) return Result::NotMine;
    if (!value(v)) return Result::NotMine;  // told already
    if (option == "--analog") {
        CLineEvent e;
        if (!ParseAnalog(v, e))
            return bad("PEn=VOLTS[@C] (n 0..7, VOLTS 0.00 to 5.00, C a decimal cycle)");
        options.events.push_back(e);
    } else if (option == "--vrh" || option == "--vrl") {
        double volts = 0;
        if (!ParseVolts(v, volts)) return bad("a level of 0.00 to 5.00 volts");
        (option == "--vrh" ? chip.vrh : chip.vrl) = volts;
    } else if (option == "--config") {
        uint8_t byte = 0;
        if (!ParseConfig(v, byte)) return bad("a byte of 1 or 2 hex digits");
        chip.config = byte;
    } else {
        if (v.empty()) {
            error = option + ": needs a file name";
            return Result::Error;
        }
        (option == "--spi-out" ? chip.spiOutPath : chip.spiInPath) = v;
    }
    return Result::Taken;
}

}  // namespace ChipOptions
