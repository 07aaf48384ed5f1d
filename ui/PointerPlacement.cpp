// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/PointerPlacement.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void CentreOnPointer(QWidget* window) {
    const QPoint pointer = QCursor::pos();
    QRect frame(QPoint(0, 0), window->size());
    frame.moveCenter(pointer);
    if (const QScreen* screen = QGuiApplication::screenAt(pointer)) {
        const QRect area = screen->availableGeometry();
        if (frame.right() > area.right()) frame.moveRight(area.right());
        if (frame.bottom() > area.bottom()) frame.moveBottom(area.bottom());
        if (frame.left() < area.left()) frame.moveLeft(area.left());
        if (frame.top() < area.top()) frame.moveTop(area.top());
    }
    window->move(frame.topLeft());
}

void PlaceBeside(QWidget* window, const QWidget* owner) {
    CentreOnPointer(window);
    if (!owner || !owner->isVisible()) return;
    const QRect covered(owner->mapToGlobal(QPoint(0, 0)), owner->size());
    QRect frame(window->pos(), window->size());
    if (!frame.intersects(covered)) return;
    const QScreen* screen = QGuiApplication::screenAt(covered.center());
    const QRect area = screen ? screen->availableGeometry() : QRect();
    // To the right of the window it edits, else to its left, else below it;
    // level with the pointer as far as the screen lets it.
    const int gap = 8;
    QRect right = frame, left = frame, below = frame;
    right.moveLeft(covered.right() + gap);
    left.moveRight(covered.left() - gap);
    below.moveTop(covered.bottom() + gap);
    for (QRect place : {right, left, below}) {
        if (area.isValid() && !area.contains(place)) {
            if (place.top() < area.top()) place.moveTop(area.top());
            if (place.bottom() > area.bottom()) place.moveBottom(area.bottom());
            if (!area.contains(place) || place.intersects(covered)) continue;
        }
        window->move(place.topLeft());
        return;
    }
}
