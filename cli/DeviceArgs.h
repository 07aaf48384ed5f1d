// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "cli/Options.h"
#include "program/DeviceSpec.h"

// The command line's devices: --device NAME=VALUE@CYCLE, an input for a
// device at a cycle, and --attach "KIND NAME KEY=VALUE ...", a device spec
// as a board file's [[device]] table gives one.
namespace DeviceArgs {
// False when `text` is not NAME=VALUE@CYCLE.
bool ParseEvent(const std::string& text, CLineEvent& event);
// KEY=VALUE: a VALUE with commas is a list of strings; true and false are
// booleans; decimal digits or 0x and hex digits an integer; anything else a
// string. False with `error` set for a malformed spec.
bool ParseSpec(const std::string& text, SDeviceSpec& spec, std::string& error);
}  // namespace DeviceArgs
