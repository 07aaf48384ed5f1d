// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/DeviceOptions.h"

#include <cmath>
#include <cstdlib>

const SDeviceSpec::Value* CDeviceOptions::Find(const std::string& key) {
    used.insert(key);
    auto it = spec.options.find(key);
    return it == spec.options.end() ? nullptr : &it->second;
}

void CDeviceOptions::Fail(const std::string& message) {
    if (failed) return;
    failed = true;
    problem = message;
}

void CDeviceOptions::TypeFault(const std::string& key, const char* what) {
    Fail("'" + key + "' must be " + what);
}

std::optional<std::string> CDeviceOptions::String(const std::string& key, bool required) {
    const auto* v = Find(key);
    if (!v) {
        if (required) Fail("'" + key + "' is missing");
        return std::nullopt;
    }
    if (const auto* s = std::get_if<std::string>(v)) return *s;
    TypeFault(key, "a string");
    return std::nullopt;
}

std::string CDeviceOptions::Choice(const std::string& key, const std::vector<std::string>& choices,
                                   const std::string& fallback) {
    const auto s = String(key);
    if (!s) return fallback;
    for (const std::string& c : choices)
        if (*s == c) return c;
    std::string all;
    for (size_t i = 0; i < choices.size(); ++i)
        all += (i ? i + 1 == choices.size() ? " or " : ", " : "") + ("\"" + choices[i] + "\"");
    Fail("'" + key + "' must be " + all + ", not \"" + *s + "\"");
    return fallback;
}

std::optional<int64_t> CDeviceOptions::Integer(const std::string& key, int64_t min, int64_t max,
                                               bool required) {
    const auto* v = Find(key);
    if (!v) {
        if (required) Fail("'" + key + "' is missing");
        return std::nullopt;
    }
    const auto* n = std::get_if<int64_t>(v);
    if (!n) {
        TypeFault(key, "an integer");
        return std::nullopt;
    }
    if (*n < min || *n > max) {
        Fail("'" + key + "' must be " + std::to_string(min) + " to " + std::to_string(max) +
             ", not " + std::to_string(*n));
        return std::nullopt;
    }
    return *n;
}

std::optional<double> CDeviceOptions::Number(const std::string& key, double min, double max) {
    const auto* v = Find(key);
    if (!v) return std::nullopt;
    double d;
    if (const auto* n = std::get_if<int64_t>(v)) {
        d = double(*n);
    } else if (const auto* f = std::get_if<double>(v)) {
        d = *f;
    } else if (const auto* s = std::get_if<std::string>(v)) {
        // A number as text, as the command line may give it.
        char* end = nullptr;
        d = std::strtod(s->c_str(), &end);
        if (s->empty() || *end) {
            TypeFault(key, "a number");
            return std::nullopt;
        }
    } else {
        TypeFault(key, "a number");
        return std::nullopt;
    }
    if (!std::isfinite(d) || d < min || d > max) {
        Fail("'" + key + "' must be a number from " + std::to_string(min) + " to " +
             std::to_string(max));
        return std::nullopt;
    }
    return d;
}

std::optional<bool> CDeviceOptions::Boolean(const std::string& key) {
    const auto* v = Find(key);
    if (!v) return std::nullopt;
    if (const auto* b = std::get_if<bool>(v)) return *b;
    TypeFault(key, "true or false");
    return std::nullopt;
}

std::optional<std::vector<std::string>> CDeviceOptions::List(const std::string& key,
                                                             bool required) {
    const auto* v = Find(key);
    if (!v) {
        if (required) Fail("'" + key + "' is missing");
        return std::nullopt;
    }
    if (const auto* l = std::get_if<std::vector<std::string>>(v)) return *l;
    if (const auto* s = std::get_if<std::string>(v)) return std::vector<std::string>{*s};
    TypeFault(key, "a list of strings");
    return std::nullopt;
}

std::optional<SPinRef> CDeviceOptions::Pin(const std::string& key, bool required) {
    const auto s = String(key, required);
    if (!s) return std::nullopt;
    const auto pin = ParsePinName(*s);
    if (!pin) Fail("'" + key + "' must name a pin PA0 to PE7, not \"" + *s + "\"");
    return pin;
}

std::optional<std::vector<SPinRef>> CDeviceOptions::Pins(const std::string& key, size_t min,
                                                         size_t max, bool required, bool ports) {
    const auto list = List(key, required);
    if (!list) return std::nullopt;
    std::vector<SPinRef> pins;
    for (const std::string& s : *list) {
        if (ports && s.size() == 2 && (s[0] == 'P' || s[0] == 'p')) {
            if (const auto first = ParsePinName(s + "0")) {
                for (int b = 0; b < 8; ++b)
                    pins.push_back({first->port, b});
                continue;
            }
        }
        const auto pin = ParsePinName(s);
        if (!pin) {
            Fail("'" + key + "' must list pins PA0 to PE7" + (ports ? " or ports PA to PE" : "") +
                 ", not \"" + s + "\"");
            return std::nullopt;
        }
        pins.push_back(*pin);
    }
    if (pins.size() < min || pins.size() > max) {
        Fail("'" + key + "' must have " +
             (min == max ? std::to_string(min)
                         : std::to_string(min) + " to " + std::to_string(max)) +
             " pins, not " + std::to_string(pins.size()));
        return std::nullopt;
    }
    for (size_t i = 0; i < pins.size(); ++i)
        for (size_t j = i + 1; j < pins.size(); ++j)
            if (pins[i] == pins[j]) {
                Fail("'" + key + "' names " + PinText(pins[i]) + " twice");
                return std::nullopt;
            }
    return pins;
}

bool CDeviceOptions::ActiveHigh(const std::string& key, bool fallback) {
    return Choice(key, {"high", "low"}, fallback ? "high" : "low") == "high";
}

bool CDeviceOptions::Finish() {
    for (const auto& [key, value] : spec.options)
        if (!used.count(key)) Fail("unknown option '" + key + "' for a " + spec.kind);
    return !failed;
}
