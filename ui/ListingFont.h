// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>

// The fixed-pitch font of the code view: "Courier New" when it is installed,
// else "Liberation Mono" (the same metrics), else the system's fixed font;
// medium weight, sized so that a character cell is at most 14 pixels high.
QFont ListingFont();
