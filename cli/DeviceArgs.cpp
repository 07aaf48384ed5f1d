// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/DeviceArgs.h"

#include <sstream>

#include "devices/InputValue.h"

namespace DeviceArgs {

bool ParseEvent(const std::string& text, CLineEvent& e) {
    const size_t eq = text.find('=');
    const size_t at = text.rfind('@');
    if (eq == std::string::npos || eq == 0 || at == std::string::npos || at <= eq + 1) return false;
    const std::string cycle = text.substr(at + 1);
    if (cycle.empty() || cycle.size() > 20) return false;
    for (char c : cycle)
        if (c < '0' || c > '9') return false;
    const auto n = InputValue::Count(cycle);
    if (!n) return false;
    e.target = CLineEvent::Target::Device;
    e.device = text.substr(0, eq);
    e.value = text.substr(eq + 1, at - eq - 1);
    e.cycle = *n;
    return true;
}

namespace {
SDeviceSpec::Value ValueOf(const std::string& v) {
    if (v.find(',') != std::string::npos) {
        std::vector<std::string> list;
        std::string item;
        std::istringstream in(v);
        while (std::getline(in, item, ','))
            list.push_back(item);
        return list;
    }
    if (v == "true") return true;
    if (v == "false") return false;
    const bool digits = !v.empty() && v.find_first_not_of("0123456789") == std::string::npos;
    const bool hex = v.size() > 2 && v[0] == '0' && (v[1] == 'x' || v[1] == 'X');
    if ((digits || hex) && v.size() <= 18)
        if (const auto n = InputValue::Count(v)) return int64_t(*n);
    return v;
}
}  // namespace

bool ParseSpec(const std::string& text, SDeviceSpec& spec, std::string& error) {
    std::istringstream in(text);
    std::string word;
    if (!(in >> spec.kind) || !(in >> spec.name) || spec.name.find('=') != std::string::npos) {
        error = "'" + text + "' is not \"KIND NAME KEY=VALUE ...\"";
        return false;
    }
    while (in >> word) {
        const size_t eq = word.find('=');
        if (eq == std::string::npos || eq == 0) {
            error = "'" + word + "' is not KEY=VALUE";
            return false;
        }
        const std::string key = word.substr(0, eq);
        if (spec.options.count(key)) {
            error = "'" + key + "' is given twice";
            return false;
        }
        spec.options[key] = ValueOf(word.substr(eq + 1));
    }
    return true;
}

}  // namespace DeviceArgs
