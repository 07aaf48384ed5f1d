#pragma once

#include <vector>

#include "core/MemoryDevice.h"
#include "periph/Eeprom.h"

// The EEPROM array on the bus, at 0xB600-0xB7FF while CONFIG.EEON maps it.
// Internal to the chip, so it comes before a board's RAM in the map. A chip
// variant may have none, a larger array, or one that CONFIG's bits 7:4 place
// (SetVariant); CONFIG.ROMON switches the chip's mask ROM (roms).
class CEepromDevice final : public CMemoryDevice, public CEepromWindow {
public:
    explicit CEepromDevice(CEeprom& eeprom_)
        : CMemoryDevice(CEeprom::kStart, CEeprom::kSize - 1), eeprom(eeprom_) {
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
    // size 0: the variant has no EEPROM. A movable array sits at
    // (CONFIG 7:4) * 0x1000 + `at`, else at `at`.
    void SetVariant(uint16_t size, uint16_t at, bool movable_) {
        present = size != 0;
        movable = movable_;
        movableOffset = at;
        if (present && size - 1 != span) SetSpan(uint16_t(size - 1));
        if (!movable && at != start) Relocate(at);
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
