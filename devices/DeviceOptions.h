// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "program/DeviceSpec.h"
#include "devices/PinName.h"

// Reads the options of one SDeviceSpec for the factory: each getter takes
// one option by name, checks its type and range, and on a fault records the
// first problem (the spec's line and column with the text). Finish reports
// an option nobody asked for.
class CDeviceOptions {
public:
    explicit CDeviceOptions(const SDeviceSpec& spec_) : spec(spec_) {}

    bool Has(const std::string& key) const { return spec.options.count(key) != 0; }
    std::optional<std::string> String(const std::string& key, bool required = false);
    // One of `choices`; `fallback` when absent.
    std::string Choice(const std::string& key, const std::vector<std::string>& choices,
                       const std::string& fallback);
    std::optional<int64_t> Integer(const std::string& key, int64_t min, int64_t max,
                                   bool required = false);
    std::optional<double> Number(const std::string& key, double min, double max);
    std::optional<bool> Boolean(const std::string& key);
    // A list of strings; a single string is taken as a list of one.
    std::optional<std::vector<std::string>> List(const std::string& key, bool required = false);
    // A pin name; `required` makes a missing one a problem.
    std::optional<SPinRef> Pin(const std::string& key, bool required = true);
    // A list of pin names, between `min` and `max` of them. A port name
    // ("PB") stands for its eight pins PB0..PB7 when `ports` allows it.
    std::optional<std::vector<SPinRef>> Pins(const std::string& key, size_t min, size_t max,
                                             bool required = true, bool ports = false);
    // "high" (true) or "low" (false).
    bool ActiveHigh(const std::string& key, bool fallback);

    void Fail(const std::string& message);
    // True when no problem was found, every option having been read.
    bool Finish();
    bool Failed() const { return failed; }
    const std::string& Problem() const { return problem; }

private:
    const SDeviceSpec::Value* Find(const std::string& key);
    void TypeFault(const std::string& key, const char* what);

    const SDeviceSpec& spec;
    std::set<std::string> used;
    bool failed = false;
    std::string problem;
};
