// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The texts of the three built-in board files (boards/builtin/), compiled
// in from the files at build time; boardMode 1..3 in order.
extern const char* const kBuiltInBoardTexts[3];
