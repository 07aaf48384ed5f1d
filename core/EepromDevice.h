// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "core/MemoryDevice.h"
#include "periph/Eeprom.h"

// The EEPROM array on the bus, where the chip's description puts it
// (0xB600-0xB7FF on the standard chip), while CONFIG.EEON maps it. Internal
// to the chip, so it comes before a board's RAM in the map. A chip variant
// may have none, a larger array, or one that CONFIG's bits 7:4 place
// (SetVariant); CONFIG.ROMON switches the chip's mask ROM (roms).
class CEepromDevice final : public CMemoryDevice, public CEepromWindow {
public:
    CEepromDevice(CEeprom& eeprom_, const SMemoryInfo& array)
        : CMemoryDevice(array.start, 0), eeprom(eeprom_) {
        SetVariant(array);
        eeprom.SetWindow(this);
    }
    uint8_t Read(uint16_t address) override { return eeprom.Read(uint16_t(address - start)); }
    uint8_t View(uint16_t address) const override { return eeprom.View(uint16_t(address - start)); }
    void Write(uint16_t address, uint8_t value) override {
        eeprom.Write(uint16_t(address - start), value);
    }
    void Load(uint16_t address, uint8_t value) override {
        eeprom.Load(uint16_t(address - start), value);
    }
    void MapEeprom(bool on) override {
        on = on && present;
        if (on != enabled) SetEnabled(on);
    }
    void ConfigApplied(uint8_t config) override {
        if (movable) {
            const uint16_t at = uint16_t(((config >> 4) & 0x0F) * 0x1000 + movableOffset);
            if (at != start) Relocate(at);
        }
        for (CMemoryDevice* rom : roms)
            if (rom->enabled != bool(config & 0x02)) rom->SetEnabled(config & 0x02);
    }
    // The array of that description (size 0: none). One that CONFIG places
    // sits at (CONFIG 7:4) * 0x1000 + its start, else at its start.
    void SetVariant(const SMemoryInfo& array) {
        present = array.size != 0;
        movable = array.placedByConfig;
        movableOffset = array.start;
        if (present && array.size - 1 != span) SetSpan(uint16_t(array.size - 1));
        if (!movable && array.start != start) Relocate(array.start);
        if (!present && enabled) SetEnabled(false);
    }
    // The mask ROM's areas, which ROMON switches; the board owns them.
    std::vector<CMemoryDevice*> roms;

private:
    CEeprom& eeprom;
    bool present = true;
    bool movable = false;
    uint16_t movableOffset = 0;
};
