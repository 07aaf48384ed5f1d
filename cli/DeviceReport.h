// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

class CBoardDevices;

// The devices' state for velmora-run's report: in JSON one object per
// device by name, with its kind and its view's fields; as text one line per
// device.
std::string DevicesJson(const CBoardDevices& devices);
std::string DevicesText(const CBoardDevices& devices);
