// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The text forms of device inputs: "1"/"0", "on"/"off", "pressed"/"released"
// and "true"/"false" for a contact; a count in decimal, 0x hexadecimal or 0b
// binary; a decimal number with a fraction.
namespace InputValue {
std::optional<bool> Contact(const std::string& text);
std::optional<uint64_t> Count(const std::string& text);
std::optional<double> Number(const std::string& text);
}  // namespace InputValue
