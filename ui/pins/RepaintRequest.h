// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>

// Asks a window to repaint from any thread, at most once per frame.
//
// Request() is cheap enough for an observer that a running program calls
// millions of times per second: while a repaint is pending, or the window has
// repainted within the last frame, it is one plain load. Otherwise it queues
// one call to the window's thread. The paint function runs on the window's
// thread, shows the latest state the observer recorded and says whether that
// changed anything, so that changes between two frames are coalesced into one
// paint and a window whose state stopped changing stops painting.
class CRepaintRequest : public QObject {
    Q_OBJECT
public:
    // `paint` returns true when what the window shows has changed.
    CRepaintRequest(QObject* owner, std::function<bool()> paint, int intervalMs = 16);

    // Any thread.
    void Request() {
        if (pending.value.load(std::memory_order_relaxed)) return;
        Queue();
    }

    // The window's thread: paints now (after a click or on showing).
    void Flush();

    // How many times the window was painted: every Flush, and every frame in
    // which the state had changed.
    int PaintCount() const { return paints; }

private:
    void Queue();
    // Queued by name: the event that carries the call is then made and read
    // inside Qt, on either side of Qt's event queue and its lock.
    Q_INVOKABLE void Deliver();
    void Timeout();
    void Paint();

    std::function<bool()> paint;
    QTimer throttle;
    // While the timer runs with `pending` set, the window is painted at each
    // frame in which its state changed. After a frame without a change the
    // timer runs one more interval with `pending` cleared, so that a change
    // made just as `pending` was cleared is still painted, and then stops.
    bool lingering = false;
    int paints = 0;
    // Read by the observer at every call; a cache line of its own.
    struct alignas(64) Pending {
        std::atomic<bool> value{false};
    } pending;
};
