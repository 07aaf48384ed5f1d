// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/RepaintRequest.h"

CRepaintRequest::CRepaintRequest(QObject* owner, std::function<bool()> paint_, int intervalMs)
    : QObject(owner), paint(std::move(paint_)) {
    throttle.setSingleShot(true);
    throttle.setInterval(intervalMs);
    connect(&throttle, &QTimer::timeout, this, &CRepaintRequest::Timeout);
}

void CRepaintRequest::Queue() {
    if (pending.value.exchange(true, std::memory_order_acq_rel)) return;
    QMetaObject::invokeMethod(this, "Deliver", Qt::QueuedConnection);
}

void CRepaintRequest::Flush() {
    Paint();
}

void CRepaintRequest::Deliver() {
    Paint();
}

void CRepaintRequest::Paint() {
    pending.value.store(true, std::memory_order_relaxed);
    lingering = false;
    paint();
    ++paints;
    throttle.start();
}

void CRepaintRequest::Timeout() {
    const bool changed = paint();
    if (changed) ++paints;
    if (lingering) {
        lingering = false;
        // `pending` has been clear for a whole frame: a change since then
        // was seen by this paint or has queued a delivery.
        if (!changed) return;
        pending.value.store(true, std::memory_order_relaxed);
        throttle.start();
        return;
    }
    if (!changed) {
        lingering = true;
        pending.value.store(false, std::memory_order_release);
    }
    throttle.start();
}
