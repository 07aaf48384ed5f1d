// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DeviceReport.h"

#include <cmath>
#include <cstdio>

#include "cli/Report.h"
#include "devices/BoardDevices.h"

namespace {

std::string Number(double d) {
    if (!std::isfinite(d)) return "0";
    char t[32];
    std::snprintf(t, sizeof t, "%.6g", d);
    return t;
}

// A string for a text line: printable ASCII as it is, the rest as \xNN.
std::string Quoted(const std::string& s) {
    std::string q(1, '"');
    for (char ch : s) {
        const unsigned char c = static_cast<unsigned char>(ch);
        if (c >= 0x20 && c < 0x7F && c != '"' && c != '\\') {
            q += ch;
        } else {
            char t[8];
            std::snprintf(t, sizeof t, "\\x%02X", c);
            q += t;
        }
    }
    q.push_back('"');
    return q;
}

template <bool kJson>
std::string ValueText(const SDeviceField::Value& v) {
    auto str = [](const std::string& s) {
        if (!kJson) return Quoted(s);
        std::string q(1, '"');
        q.append(JsonEscaped(s));
        q.push_back('"');
        return q;
    };
    if (const bool* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    if (const int64_t* n = std::get_if<int64_t>(&v)) return std::to_string(*n);
    if (const double* d = std::get_if<double>(&v)) return Number(*d);
    if (const std::string* s = std::get_if<std::string>(&v)) return str(*s);
    std::string out = kJson ? "[" : "";
    bool first = true;
    auto sep = [&] {
        if (!first) out += kJson ? ", " : ",";
        first = false;
    };
    if (const auto* l = std::get_if<std::vector<std::string>>(&v))
        for (const std::string& s : *l) {
            sep();
            out += str(s);
        }
    if (const auto* l = std::get_if<std::vector<int64_t>>(&v))
        for (int64_t n : *l) {
            sep();
            out += std::to_string(n);
        }
    if (!kJson && first) out = "none";
    return kJson ? out + "]" : out;
}

}  // namespace

std::string DevicesJson(const CBoardDevices& devices) {
    std::string s = "{";
    bool first = true;
    for (const auto& d : devices.Devices()) {
        if (!first) s += ", ";
        first = false;
        s.push_back('"');
        s.append(JsonEscaped(d->Name()));
        s.append("\": {\"kind\": \"");
        s.append(d->Kind());
        s.push_back('"');
        for (const SDeviceField& f : d->View()) {
            s.append(", \"");
            s.append(f.key);
            s.append("\": ");
            s.append(ValueText<true>(f.value));
        }
        s.push_back('}');
    }
    return s + "}";
}

std::string DevicesText(const CBoardDevices& devices) {
    std::string s;
    for (const auto& d : devices.Devices()) {
        s += "device " + d->Name() + " (" + d->Kind() + "):";
        for (const SDeviceField& f : d->View()) {
            if (f.key == "cgram") continue;  // eight rows of eight user characters: JSON only
            s += " " + f.key + "=" + ValueText<false>(f.value);
        }
        s += "\n";
    }
    return s;
}
