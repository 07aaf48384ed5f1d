#pragma once

class QWidget;

// Moves a window so that its middle lies under the mouse pointer, kept on the
// pointer's screen.
void CentreOnPointer(QWidget* window);
