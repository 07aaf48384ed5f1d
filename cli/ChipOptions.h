// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

// What the command line asks of the chip's A/D converter, EEPROM, COP and
// SPI, apart from levels that change at a cycle (those are line events).
struct CChipOptions {
    std::optional<double> vrh;
    std::optional<double> vrl;
    std::optional<uint8_t> config;  // CONFIG's EEPROM byte for the chosen board
    std::string spiOutPath;         // the bytes the SPI shifts out, raw
    std::string spiInPath;          // the bytes it shifts in, raw; then 0xFF
    bool stopOnReset = false;
};

struct CLineEvent;
struct CRunOptions;

// The parsers of these options' values; false when the text is not one.
namespace ChipOptions {

// Volts as the Analog Inputs window takes them: decimal digits with an
// optional fraction, 0.00 to 5.00.
bool ParseVolts(const std::string& text, double& volts);
// "PEn=VOLTS" or "PEn=VOLTS@CYCLE" (CYCLE 0 when left out).
bool ParseAnalog(const std::string& text, CLineEvent& event);
// One or two hex digits, optionally after "0x".
bool ParseConfig(const std::string& text, uint8_t& value);

// One option of the command line, if it is one of the chip's: `value` takes
// its value (false when it is missing, the error then being told already);
// on Error, `error` holds the line without the program name.
enum class Result { NotMine, Taken, Error };
Result Parse(const std::string& option, bool hasInlineValue,
             const std::function<bool(std::string&)>& value, CRunOptions& options,
             std::string& error);

}  // namespace ChipOptions
