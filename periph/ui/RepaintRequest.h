#pragma once

#include <QObject>
#include <QTimer>
#include <atomic>
#include <functional>

// Asks a window to repaint from any thread, at most once per frame.
//
// Request() is cheap enough for an observer that a running program calls
// millions of times per second: while a repaint is pending or the window has
// repainted within the last frame it is one plain store and one plain load; otherwise it queues one
// call to the window's thread. The paint function always runs on the window's thread and reads the
// latest state the observer recorded, so changes between two frames are coalesced into one.
class CRepaintRequest : public QObject {
    Q_OBJECT
public:
    CRepaintRequest(QObject* owner, std::function<void()> paint, int intervalMs = 16);

    // Any thread.
    void Request() {
        flags.dirty.store(true, std::memory_order_release);
        if (flags.pending.load(std::memory_order_relaxed)) return;
        if (flags.pending.exchange(true, std::memory_order_acq_rel)) return;
        QMetaObject::invokeMethod(this, &CRepaintRequest::Deliver, Qt::QueuedConnection);
    }

    // The window's thread: paints now (after a click or on showing).
    void Flush();

    // How many times the paint function has run.
    int PaintCount() const { return paints; }

private:
    void Deliver();
    void Timeout();
    void Paint();

    std::function<void()> paint;
    QTimer throttle;
    // After the last paint of a burst the timer runs one more interval with
    // `pending` cleared, so that a change whose store the observer made just
    // as `pending` was cleared is still painted.
    bool lingering = false;
    int paints = 0;
    // Touched by the observer at every call; a cache line of its own.
    struct alignas(64) Flags {
        std::atomic<bool> pending{false};
        std::atomic<bool> dirty{false};
    } flags;
};
