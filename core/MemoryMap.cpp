// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/MemoryMap.h"

#include <algorithm>

CMemoryMap::CMemoryMap() {
    Rebuild();
}

CMemoryMap::~CMemoryMap() {
    for (CMemoryDevice* d : devices) {
        d->owner = nullptr;
        delete d;
    }
}

CMemoryDevice* CMemoryMap::FindDevice(uint16_t address) const {
    for (CMemoryDevice* d : devices)
        if (d->enabled && d->start <= address && address <= d->end) return d;
    return nullptr;
}

void CMemoryMap::AddDevice(CMemoryDevice* device) {
    if (!device) return;
    devices.push_back(device);
    device->owner = this;
    Rebuild();
}

bool CMemoryMap::RemoveDevice(CMemoryDevice* device) {
    auto it = std::find(devices.begin(), devices.end(), device);
    if (it == devices.end()) return false;
    devices.erase(it);
    if (std::find(devices.begin(), devices.end(), device) == devices.end()) device->owner = nullptr;
    Rebuild();
    return true;
}

uint8_t CMemoryMap::DeviceRead(uint16_t address) const {
    // A watched page's storage first: its byte and one bit test, no scan.
    if (const StorageByte* r = watchedRead[address >> 8]) {
        const uint8_t value = uint8_t(r[address & 0xFF]);
        if (Bit(watchReadBits, address)) [[unlikely]]
            watcher->Accessed(address, value, false);
        return value;
    }
    if (CMemoryDevice* d = PageDevice(readDevice, address >> 8, address)) return d->Read(address);
    return SlowRead(address);
}

void CMemoryMap::DeviceWrite(uint16_t address, uint8_t value) const {
    // A watched page's storage first: its byte and one bit test, no scan.
    if (StorageByte* w = watchedWrite[address >> 8]) {
        w[address & 0xFF] = StorageByte(value);
        if (Bit(watchWriteBits, address)) [[unlikely]]
            watcher->Accessed(address, value, true);
        return;
    }
    if (CMemoryDevice* d = PageDevice(writeDevice, address >> 8, address))
        return d->Write(address, value);
    SlowWrite(address, value);
}

uint8_t CMemoryMap::PlainRead(uint16_t address) const {
    const unsigned p = address >> 8;
    if (const StorageByte* r = plainRead[p]) return uint8_t(r[address & 0xFF]);
    if (CMemoryDevice* d = PageDevice(plainDevice, p, address)) return d->Read(address);
    return ScanRead(address);
}

void CMemoryMap::PlainWrite(uint16_t address, uint8_t value) const {
    const unsigned p = address >> 8;
    if (StorageByte* w = plainWrite[p]) {
        w[address & 0xFF] = StorageByte(value);
        return;
    }
    if (CMemoryDevice* d = PageDevice(plainDevice, p, address)) return d->Write(address, value);
    if (CMemoryDevice* d = FindDevice(address)) d->Write(address, value);
}

// A watched page of RAM or ROM storage is served here as directly as the
// page table would, the watched bytes told to the watcher. That path makes no
// call but the watcher's, so that it needs no frame; everything else is in
// the Other functions.
uint8_t CMemoryMap::SlowRead(uint16_t address) const {
    const unsigned p = address >> 8;
    const StorageByte* r = plainRead[p];
    if (!watchRead[p] || !r) [[unlikely]]
        return OtherRead(address);
    const uint8_t value = uint8_t(r[address & 0xFF]);
    if (Bit(watchReadBits, address)) [[unlikely]]
        watcher->Accessed(address, value, false);
    return value;
}

void CMemoryMap::SlowWrite(uint16_t address, uint8_t value) const {
    const unsigned p = address >> 8;
    StorageByte* w = plainWrite[p];
    if (!watchWrite[p] || !w) [[unlikely]]
        return OtherWrite(address, value);
    w[address & 0xFF] = StorageByte(value);
    if (Bit(watchWriteBits, address)) [[unlikely]]
        watcher->Accessed(address, value, true);
}

void CMemoryMap::WatchedWord(uint16_t address, uint16_t value) const {
    StorageByte* w = watchedWrite[address >> 8] + (address & 0xFF);
    w[0] = StorageByte(value >> 8);
    if (Bit(watchWriteBits, address)) [[unlikely]]
        watcher->Accessed(address, uint8_t(value >> 8), true);
    w[1] = StorageByte(value);
    const uint16_t next = uint16_t(address + 1);
    if (Bit(watchWriteBits, next)) [[unlikely]]
        watcher->Accessed(next, uint8_t(value), true);
}

uint8_t CMemoryMap::OtherRead(uint16_t address) const {
    if (!watchRead[address >> 8]) return ScanRead(address);
    const uint8_t value = PlainRead(address);
    if (Bit(watchReadBits, address)) watcher->Accessed(address, value, false);
    return value;
}

void CMemoryMap::OtherWrite(uint16_t address, uint8_t value) const {
    if (!watchWrite[address >> 8]) {
        if (CMemoryDevice* d = FindDevice(address)) d->Write(address, value);
        return;
    }
    PlainWrite(address, value);
    if (Bit(watchWriteBits, address)) watcher->Accessed(address, value, true);
}

void CMemoryMap::SetWatcher(CMemoryWatcher* w, const AddressBits& reads,
                            const AddressBits& writes) {
    watcher = w;
    watchReadBits = w ? reads : AddressBits{};
    watchWriteBits = w ? writes : AddressBits{};
    for (unsigned p = 0; p < 256; ++p) {
        watchRead[p] = watchWrite[p] = false;
        for (unsigned i = p * 4; i < p * 4 + 4; ++i) {
            watchRead[p] = watchRead[p] || watchReadBits[i];
            watchWrite[p] = watchWrite[p] || watchWriteBits[i];
        }
    }
    Rebuild();
}

void CMemoryMap::ApplyWatch() {
    plainRead = fastRead;
    plainWrite = fastWrite;
    plainDevice = readDevice;
    for (unsigned p = 0; p < 256; ++p) {
        if (watchRead[p]) {
            fastRead[p] = nullptr;
            readDevice[p] = nullptr;
        }
        watchedWrite[p] = watchWrite[p] ? plainWrite[p] : nullptr;
        watchedRead[p] = watchRead[p] ? plainRead[p] : nullptr;
        if (watchWrite[p]) {
            fastWrite[p] = nullptr;
            writeDevice[p] = nullptr;
        }
    }
}

// The first enabled device in list order that touches a page wins for every
// address of the page that it decodes, since no earlier device decodes any
// address of the page. When it covers the whole page, the page is served
// without looking at addresses at all.
void CMemoryMap::Rebuild() {
    for (unsigned p = 0; p < 256; ++p) {
        fastRead[p] = nullptr;
        fastWrite[p] = nullptr;
        readDevice[p] = nullptr;
        pageFull[p] = false;
        const unsigned lo = p << 8, hi = lo + 0xFF;
        for (CMemoryDevice* d : devices) {
            if (!d->enabled || d->start > d->end) continue;
            if (d->end < lo || d->start > hi) continue;
            readDevice[p] = d;
            if (d->start <= lo && d->end >= hi) {
                pageFull[p] = true;
                if (StorageByte* s = d->Storage()) {
                    StorageByte* base = s + (lo - d->start);
                    fastRead[p] = base;
                    if (d->IsWritableStorage()) fastWrite[p] = base;
                }
            }
            break;  // partial cover: the rest of the page needs the scan
        }
    }
    writeDevice = readDevice;
    ApplyWatch();
}
