// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "periph/Relocatable.h"

class CMemoryMap;

// A byte of a RAM or ROM device's storage: a type of its own rather than
// uint8_t, whose stores the compiler must assume may change any object. A
// store into emulated memory then leaves the processor's registers where they
// are (in host registers), and reading the bytes as uint8_t stays allowed.
enum class StorageByte : uint8_t {};

// A window of consecutive addresses on the 16-bit bus with its own behaviour.
// Read and Write receive the full bus address, not an offset.
class CMemoryDevice : public CRelocatable {
public:
    CMemoryDevice(uint16_t start, uint16_t span);
    virtual ~CMemoryDevice() = default;
    CMemoryDevice(const CMemoryDevice&) = delete;
    CMemoryDevice& operator=(const CMemoryDevice&) = delete;

    virtual uint8_t Read(uint16_t address) = 0;
    virtual void Write(uint16_t address, uint8_t value) = 0;
    // The byte a program's Read would return now, and nothing else: no
    // watcher, no clearing sequence, no latch, no counter or queue moves.
    // What every reader but the program uses (CMemoryMap::View).
    virtual uint8_t View(uint16_t address) const = 0;
    // A write by a program loader, which fills memory the way a programmer
    // tool does (the EEPROM takes the byte); other devices take it as Write.
    virtual void Load(uint16_t address, uint8_t value) { Write(address, value); }

    // Moves the device; end = min(newStart + span, 0xFFFF), without 16-bit wrap.
    void Relocate(uint16_t newStart) override;
    void SetEnabled(bool on);
    // A new size where it is (the chip variant's memories, when a board is
    // applied); end as Relocate sets it.
    void SetSpan(uint16_t newSpan);

    // Direct storage of a RAM or ROM device for the map's fast decode, or null.
    virtual StorageByte* Storage() { return nullptr; }
    virtual bool IsWritableStorage() const { return false; }

    uint16_t span;
    uint16_t start;
    uint16_t end;
    bool enabled = true;

private:
    friend class CMemoryMap;
    void Changed();
    CMemoryMap* owner = nullptr;
};

class CRamDevice : public CMemoryDevice {
public:
    CRamDevice(uint16_t start, uint16_t span);
    uint8_t Read(uint16_t address) override { return uint8_t(storage[uint16_t(address - start)]); }
    uint8_t View(uint16_t address) const override {
        return uint8_t(storage[uint16_t(address - start)]);
    }
    void Write(uint16_t address, uint8_t value) override {
        storage[uint16_t(address - start)] = StorageByte(value);
    }
    StorageByte* Storage() override { return storage.data(); }
    bool IsWritableStorage() const override { return true; }
    // Keeps the bytes that stay; new ones are zero.
    void Resize(uint16_t newSpan) {
        storage.resize(std::size_t(newSpan) + 1, StorageByte(0));
        SetSpan(newSpan);
    }

protected:
    std::vector<StorageByte> storage;
};

class CRomDevice : public CRamDevice, public CSwitchable {
public:
    using CRamDevice::CRamDevice;
    void SetPresent(bool on) override { SetEnabled(on); }
    void Write(uint16_t, uint8_t) override {}
    bool IsWritableStorage() const override { return false; }
    // The only way to put bytes into a ROM.
    void Program(uint16_t address, uint8_t value) {
        storage[uint16_t(address - start)] = StorageByte(value);
    }
    // A ROM whose contents a program loader supplies (a mask ROM or a board's
    // ROM) takes the loader's bytes; the bootstrap ROM does not.
    bool loadable = false;
    void Load(uint16_t address, uint8_t value) override {
        if (loadable) Program(address, value);
    }
};
