#include "periph/ui/RepaintRequest.h"

CRepaintRequest::CRepaintRequest(QObject* owner, std::function<void()> paint_, int intervalMs)
    : QObject(owner), paint(std::move(paint_)) {
    throttle.setSingleShot(true);
    throttle.setInterval(intervalMs);
    connect(&throttle, &QTimer::timeout, this, &CRepaintRequest::Timeout);
}

void CRepaintRequest::Flush() {
    Paint();
}

void CRepaintRequest::Deliver() {
    Paint();
}

void CRepaintRequest::Paint() {
    flags.dirty.exchange(false, std::memory_order_acq_rel);
    flags.pending.store(true, std::memory_order_relaxed);
    lingering = false;
    ++paints;
    paint();
    throttle.start();
}

void CRepaintRequest::Timeout() {
    if (flags.dirty.load(std::memory_order_acquire)) {
        Paint();
        return;
    }
    if (!lingering) {
        lingering = true;
        flags.pending.store(false, std::memory_order_release);
        throttle.start();
        return;
    }
    lingering = false;
}
