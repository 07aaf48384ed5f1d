// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The listing dialects live in the core beside the symbol reader.
#include "debug/ListingFormat.h"
