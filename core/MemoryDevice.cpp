// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MemoryDevice.h"

#include "core/MemoryMap.h"

CMemoryDevice::CMemoryDevice(uint16_t start_, uint16_t span_)
    : span(span_), start(start_), end(uint16_t(start_ + span_)) {}

void CMemoryDevice::Relocate(uint16_t newStart) {
    start = newStart;
    const uint32_t last = uint32_t(newStart) + span;
    end = uint16_t(last > 0xFFFF ? 0xFFFF : last);
    Changed();
}

void CMemoryDevice::SetSpan(uint16_t newSpan) {
    span = newSpan;
    Relocate(start);
}

void CMemoryDevice::SetEnabled(bool on) {
    enabled = on;
    Changed();
}

void CMemoryDevice::Changed() {
    if (owner) owner->Rebuild();
}

// Storage is zeroed: the contents before the first write are ours to choose.
CRamDevice::CRamDevice(uint16_t start_, uint16_t span_)
    : CMemoryDevice(start_, span_), storage(std::size_t(span_) + 1, StorageByte(0)) {}
