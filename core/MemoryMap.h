// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "core/MemoryDevice.h"

// Told of every access to the bytes it watches, after the access (a read with
// the value read, a write with the value written). Debugger watchpoints. It
// only takes note: like every device's access, it leaves the processor's
// registers alone.
class CMemoryWatcher {
public:
    virtual ~CMemoryWatcher() = default;
    virtual void Accessed(uint16_t address, uint8_t value, bool write) = 0;
};

// Decodes the 64 KiB address space through an ordered list of devices: the
// first enabled device that decodes an address answers for it. The map owns
// the devices in its list.
//
// A page table (256 pages of 256 bytes) caches the decode: a page that one
// device answers for completely is read and written without a scan, straight
// from RAM storage where possible; in a page that the first device touching it
// covers only in part, that device's addresses need no scan either. It is rebuilt whenever the list
// changes or a device in it moves or is enabled or disabled, so the first-match semantics of the
// plain list scan hold exactly.
class CMemoryMap {
public:
    CMemoryMap();
    ~CMemoryMap();
    CMemoryMap(const CMemoryMap&) = delete;
    CMemoryMap& operator=(const CMemoryMap&) = delete;

    // The page and the offset of an address. Read and Write take both from
    // one widened copy, with a mask that is redundant for the page: written
    // so, the compiler shifts in 32 bits and needs no zero extension of the
    // page after a 16-bit shift.
    static unsigned PageOf(uint16_t address) { return unsigned(address) >> 8; }
    static unsigned OffsetOf(uint16_t address) { return unsigned(address) & 0xFF; }

    [[gnu::always_inline]] uint8_t Read(uint16_t address) {
        const uint32_t a = address;
        if (const StorageByte* r = fastRead[(a >> 8) & 0xFF]) [[likely]]
            return uint8_t(r[a & 0xFF]);
        return DeviceRead(address);
    }
    [[gnu::always_inline]] void Write(uint16_t address, uint8_t value) {
        const uint32_t a = address;
        if (StorageByte* w = fastWrite[(a >> 8) & 0xFF]) [[likely]] {
            w[a & 0xFF] = StorageByte(value);
            return;
        }
        DeviceWrite(address, value);
    }
    // A word write into a page whose writes are watched, when both bytes lie
    // in its plain storage: written high byte first and the watcher told of
    // each watched byte, as two Writes would; false for any other word, which
    // is then written byte by byte.
    bool WriteWatchedWord(uint16_t address, uint16_t value) {
        if (!watchedWrite[PageOf(address)] || OffsetOf(address) == 0xFF) return false;
        WatchedWord(address, value);
        return true;
    }
    // The plain storage byte at `address` when its page's reads (writes) are
    // watched, else null; the watcher hears of the access through
    // TellRead (TellWrite) when ReadWatched (WriteWatched) says so. The
    // processor's bus helpers take a watched page's storage so, inline.
    [[gnu::always_inline]] const StorageByte* WatchedReadByte(uint16_t address) const {
        const uint32_t a = address;
        const StorageByte* r = watchedRead[(a >> 8) & 0xFF];
        return r ? r + (a & 0xFF) : nullptr;
    }
    [[gnu::always_inline]] StorageByte* WatchedWriteByte(uint16_t address) const {
        const uint32_t a = address;
        StorageByte* w = watchedWrite[(a >> 8) & 0xFF];
        return w ? w + (a & 0xFF) : nullptr;
    }
    // Both bytes of a word in one such page, or null.
    [[gnu::always_inline]] const StorageByte* WatchedReadWord(uint16_t address) const {
        const StorageByte* r = watchedRead[PageOf(address)];
        return r && OffsetOf(address) != 0xFF ? r + OffsetOf(address) : nullptr;
    }
    [[gnu::always_inline]] StorageByte* WatchedWriteWord(uint16_t address) const {
        StorageByte* w = watchedWrite[PageOf(address)];
        return w && OffsetOf(address) != 0xFF ? w + OffsetOf(address) : nullptr;
    }
    bool ReadWatched(uint16_t address) const { return Bit(watchReadBits, address); }
    bool WriteWatched(uint16_t address) const { return Bit(watchWriteBits, address); }
    void TellRead(uint16_t address, uint8_t value) const {
        watcher->Accessed(address, value, false);
    }
    void TellWrite(uint16_t address, uint8_t value) const {
        watcher->Accessed(address, value, true);
    }

    // The read of every reader but the program: the windows, the debugger's
    // conditions and watches, the trace, the call stack, the disassembler,
    // the run report. The byte Read would return, and nothing else happens:
    // no watcher hears of it and no device acts (CMemoryDevice::View). An
    // address no device decodes reads as the low byte of the address.
    uint8_t View(uint16_t address) const {
        if (const CMemoryDevice* d = FindDevice(address)) return d->View(address);
        return uint8_t(address & 0xFF);
    }

    // One bit per address, bit (a & 63) of word a >> 6.
    using AddressBits = std::array<uint64_t, 1024>;
    // The watcher hears of the reads of the addresses marked in `reads` and
    // the writes of those in `writes`. The 256-byte pages that hold them
    // leave the fast decode for that kind of access; every other page keeps
    // it. Null: nobody watches.
    void SetWatcher(CMemoryWatcher* watcher, const AddressBits& reads, const AddressBits& writes);

    // A loader's write: the device's Load (see CMemoryDevice::Load).
    void Load(uint16_t address, uint8_t value) {
        if (CMemoryDevice* d = FindDevice(address)) d->Load(address, value);
    }

    // The n bytes from `address` on (n at most 256) as plain storage, when
    // they all lie in one page that the table reads (writes) straight from
    // storage, so that accessing them has no effect but on the bytes; else
    // null.
    [[gnu::always_inline]] const StorageByte* ReadableBytes(uint16_t address, unsigned n) const {
        const StorageByte* r = fastRead[PageOf(address)];
        return r && OffsetOf(address) + n <= 256 ? r + OffsetOf(address) : nullptr;
    }
    [[gnu::always_inline]] StorageByte* WritableBytes(uint16_t address, unsigned n) const {
        StorageByte* w = fastWrite[PageOf(address)];
        return w && OffsetOf(address) + n <= 256 ? w + OffsetOf(address) : nullptr;
    }
    // The plain storage byte at `address` (as ReadableBytes(address, 1)).
    [[gnu::always_inline]] const StorageByte* ReadableByte(uint16_t address) const {
        const uint32_t a = address;
        const StorageByte* r = fastRead[(a >> 8) & 0xFF];
        return r ? r + (a & 0xFF) : nullptr;
    }
    const StorageByte* ReadableWord(uint16_t address) const { return ReadableBytes(address, 2); }
    StorageByte* WritableWord(uint16_t address) const { return WritableBytes(address, 2); }

    // The device that answers Read (Write) of `address` by the page table
    // alone, unwatched: the first device of its page, when that one decodes
    // it. Null where the access would take the scan or the page is watched.
    CMemoryDevice* ReadDevice(uint16_t address) const {
        return PageDevice(readDevice, PageOf(address), address);
    }
    CMemoryDevice* WriteDevice(uint16_t address) const {
        return PageDevice(writeDevice, PageOf(address), address);
    }

    // Write of a byte that WritableBytes has no storage for (a device, a
    // watched page): Write without its first test.
    void DeviceWrite(uint16_t address, uint8_t value) const;

    // The plain scan of the list, first added first.
    CMemoryDevice* FindDevice(uint16_t address) const;
    void AddDevice(CMemoryDevice* device);
    bool RemoveDevice(CMemoryDevice* device);
    int Count() const { return int(devices.size()); }
    const std::vector<CMemoryDevice*>& Devices() const { return devices; }

    // Recomputes the page table; devices call it when they move.
    void Rebuild();

private:
    // The first device in list order that touches page p answers for every
    // address of the page it decodes: no earlier device decodes any of them.
    using PageDevices = std::array<CMemoryDevice*, 256>;
    CMemoryDevice* PageDevice(const PageDevices& devs, unsigned p, uint16_t address) const {
        CMemoryDevice* d = devs[p];
        if (d && (pageFull[p] || (d->start <= address && address <= d->end))) return d;
        return nullptr;
    }
    // The accesses that plain storage does not answer: out of line, so that
    // the instruction handlers' fast paths stay small.
    uint8_t DeviceRead(uint16_t address) const;
    uint8_t SlowRead(uint16_t address) const;
    void SlowWrite(uint16_t address, uint8_t value) const;
    // What the two leave out: an unwatched page the table could not serve,
    // a watched page without plain storage.
    [[gnu::noinline]] uint8_t OtherRead(uint16_t address) const;
    [[gnu::noinline]] void OtherWrite(uint16_t address, uint8_t value) const;
    void WatchedWord(uint16_t address, uint16_t value) const;
    void ApplyWatch();
    // A watched page's access as the page table would make it unwatched.
    uint8_t PlainRead(uint16_t address) const;
    // The program's read by the plain scan of the list.
    uint8_t ScanRead(uint16_t address) const {
        if (CMemoryDevice* d = FindDevice(address)) return d->Read(address);
        return uint8_t(address & 0xFF);
    }
    void PlainWrite(uint16_t address, uint8_t value) const;
    static bool Bit(const AddressBits& bits, uint16_t a) { return (bits[a >> 6] >> (a & 63)) & 1; }

    std::vector<CMemoryDevice*> devices;
    std::array<const StorageByte*, 256> fastRead{};
    std::array<StorageByte*, 256> fastWrite{};
    // The first device of each page, for reads and for writes; a watched
    // page has none, so that its accesses take the scan.
    PageDevices readDevice{};
    PageDevices writeDevice{};
    std::array<bool, 256> pageFull{};
    CMemoryWatcher* watcher = nullptr;
    std::array<bool, 256> watchRead{};
    std::array<bool, 256> watchWrite{};
    AddressBits watchReadBits{};
    AddressBits watchWriteBits{};
    // The page table without the watch, for the watched pages' accesses.
    std::array<const StorageByte*, 256> plainRead{};
    std::array<StorageByte*, 256> plainWrite{};
    // plainWrite (plainRead) of the pages whose writes (reads) are watched,
    // else null.
    std::array<StorageByte*, 256> watchedWrite{};
    std::array<const StorageByte*, 256> watchedRead{};
    PageDevices plainDevice{};
};
