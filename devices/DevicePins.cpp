// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/DevicePins.h"

#include <algorithm>

#include "core/Hc11Cpu.h"

CDevicePins::CDevicePins(CHc11Cpu& cpu_) : cpu(cpu_) {
    clock = &cpu.cycleCount;
    Attach(&storage, 1);
    for (size_t p = 0; p < taps.size(); ++p) {
        taps[p].ring = this;
        taps[p].source = uint8_t(p);
    }
}

CDevicePins::~CDevicePins() {
    entries.clear();
    for (int p = 0; p < 5; ++p)
        Retap(p);
}

void CDevicePins::Listen(CDevicePinListener& listener, int port, uint8_t mask) {
    if (port < 0 || port > 4 || !mask) return;
    entries.push_back({&listener, port, mask});
    Retap(port);
}

void CDevicePins::Forget(CDevicePinListener& listener) {
    std::erase_if(entries, [&](const SEntry& e) { return e.listener == &listener; });
    for (int p = 0; p < 5; ++p)
        Retap(p);
}

void CDevicePins::Retap(int port) {
    uint8_t mask = 0;
    for (const SEntry& e : entries)
        if (e.port == port) mask = uint8_t(mask | e.mask);
    CLevelTap& tap = taps[size_t(port)];
    CPort& p = cpu.io.Port(port);
    tap.mask = tap.watched = mask;
    tap.known = p.Levels();
    if (mask)
        p.SetDeviceTap(&tap);
    else if (p.DeviceTap() == &tap)
        p.SetDeviceTap(nullptr);
}

void CDevicePins::WatchedChange(CLevelTap& tap, uint8_t value, uint8_t changed) {
    // Known first: a listener may drive pins of the same port, which comes
    // back here with only what that drive changed.
    tap.known = uint8_t(tap.known ^ changed);
    const int port = tap.source;
    const CPort& p = cpu.io.Port(port);
    (void)value;
    for (size_t i = 0; i < entries.size(); ++i) {
        const SEntry e = entries[i];
        if (e.port == port && (e.mask & changed))
            e.listener->PinsChanged(port, p.Levels(), uint8_t(e.mask & changed));
    }
}
