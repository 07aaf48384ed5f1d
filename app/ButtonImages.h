// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QPixmap>

// The control panel's button images, drawn once at start-up.
namespace ButtonImages {

// A lamp, 32 x 32: red for stopped, green for running.
QPixmap Lamp(bool running);
// A walking figure, 34 x 37.
QPixmap WalkingFigure();
// The application's icon, 32 x 32.
QPixmap AppIcon();

}  // namespace ButtonImages
