// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QRect>
#include <QSize>

class QDockWidget;
class QMainWindow;

// Keeps a main window with docks inside its screen's available area. When the
// docks shown need more room than the screen has, docks that sit side by side
// (or one above the other) in the direction that overflows share one place as
// tabs, the nearest first; a dock that still does not fit floats. Then the
// window is made no larger than the screen and moved onto it, and every
// floating dock is kept on the screen too.
//
// The window's least size is the fitter's, not the layout's: it is what the
// docks left need, bounded by the screen, so that a dock shown or grown never
// makes the window larger than the screen, not even until the next fit.
class CDockFitter {
public:
    explicit CDockFitter(QMainWindow& frame);

    // Fits now. Safe to call from the window's own layout request.
    void Fit();
    // Only the window's own size and place (a geometry restored from a
    // larger screen).
    void KeepFrameOnScreen();
    // The room the window's client area has on its screen.
    QSize Room() const;
    QRect Available() const;

private:
    struct Group {
        QDockWidget* dock;  // the one shown in front
        QRect rect;         // where the group is in the window
        QSize minimum;
        int area;
    };
    QList<Group> Groups() const;
    // Joins two groups as tabs to save width (or height); false when there
    // is nothing left to join.
    bool Join(bool wide);
    void KeepOnScreen(QDockWidget* floating) const;

    QMainWindow& frame;
    bool fitting = false;
};
