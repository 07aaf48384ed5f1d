// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

class QWidget;

// Moves a window so that its middle lies under the mouse pointer, kept on the
// pointer's screen.
void CentreOnPointer(QWidget* window);

// Centred on the pointer, unless that covers `owner` (the window the dialog
// edits for): then beside it, on the same screen.
void PlaceBeside(QWidget* window, const QWidget* owner);
