#pragma once

#include "core/MemoryDevice.h"
#include "periph/Eeprom.h"

// The EEPROM array on the bus, at 0xB600-0xB7FF while CONFIG.EEON maps it.
// Internal to the chip, so it comes before a board's RAM in the map.
class CEepromDevice final : public CMemoryDevice, public CEepromWindow {
public:
    explicit CEepromDevice(CEeprom& eeprom_)
        : CMemoryDevice(CEeprom::kStart, CEeprom::kSize - 1), eeprom(eeprom_) {
        eeprom.SetWindow(this);
    }
    uint8_t Read(uint16_t address) override { return eeprom.Read(uint16_t(address - start)); }
    uint8_t View(uint16_t address) const override {
        return eeprom.View(uint16_t(address - start));
    }
    void Write(uint16_t address, uint8_t value) override {
        eeprom.Write(uint16_t(address - start), value);
    }
    void Load(uint16_t address, uint8_t value) override {
        eeprom.Load(uint16_t(address - start), value);
    }
    void MapEeprom(bool on) override {
        if (on != enabled) SetEnabled(on);
    }

private:
    CEeprom& eeprom;
};
