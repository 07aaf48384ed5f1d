// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Number fields are read in the core, where the listing reader needs them.
#include "debug/FormattedInput.h"
