// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

// Texts with the escapes of a C string literal, for the serial texts of the
// command line: \n \r \t \a \b \f \v \e \\ \" \' \?, \xHH (one or two hex
// digits) and \OOO (one to three octal digits, at most \377).
namespace CEscapes {

// The bytes the text stands for; nothing, with `error` saying why, for a
// backslash at the end or an escape that is none of the above.
std::optional<std::string> Read(const std::string& text, std::string& error);

// The bytes as such a text: printable ASCII as it is (backslash and double
// quote escaped), \r \n \t by name and everything else as \xHH.
std::string Write(const std::string& bytes);

}  // namespace CEscapes
