// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "periph/ChipDescription.h"
#include "periph/EventScheduler.h"
#include "periph/IoRegister.h"
#include "periph/IoRegisters.h"
#include "periph/PeripheralContext.h"

// Where the EEPROM array appears on the bus: told whether CONFIG.EEON maps it
// and, at each reset and each CONFIG change, the whole CONFIG value (which
// also places a movable array and switches the ROM).
class CEepromWindow {
public:
    virtual void MapEeprom(bool on) = 0;
    virtual void ConfigApplied(uint8_t /*config*/) {}

protected:
    ~CEepromWindow() = default;
};

// The EEPROM array the chip's description gives (512 bytes at 0xB600 on the
// standard chip; none, or 2 KiB that CONFIG places, on other variants) with
// PPROG, BPROT and the EEPROM-based CONFIG register.
//
// The array and the CONFIG byte keep their contents across resets and loads;
// a fresh machine has them erased (0xFF), but for CONFIG, which holds the
// board's setting. CONFIG reads as its EEPROM byte from each reset on; in the
// special modes a write changes the register at once, in the normal modes
// only the programming sequence changes it, for the next reset.
//
// Programming and erasing follow PPROG: with EELAT set, a write of an
// address of the array (or of CONFIG) latches the address and the data; EPGM,
// set by a later write while EELAT stays set, switches on the programming
// voltage, and 10 ms later (20,000 E cycles at 2 MHz) the operation is done:
// a program write clears the bits that are 0 in the latched data (it only
// ever turns 1s into 0s); an erase sets the byte (BYTE), its row of 16 (ROW) or the whole array
// (neither) to 0xFF. Clearing EPGM or EELAT earlier abandons the operation. BPROT's bits protect
// their blocks, PTCON protects CONFIG. While EELAT is set the array cannot be read: reads give the
// latched data.
class CEeprom final : public CScheduledDevice, public CRegisterReset {
public:
    static constexpr UnitKind kUnitKind = UnitKind::Eeprom;
    static constexpr uint32_t kProgramCycles = 20000;

    // The array of the description's EEPROM memory (`array.size` 0: none).
    CEeprom(const CPeripheralContext& context, const SMemoryInfo& array);
    CEeprom(const CEeprom&) = delete;
    CEeprom& operator=(const CEeprom&) = delete;

    void SetWindow(CEepromWindow* w) { window = w; }
    // The chip variant's array (its size 0: none; the bytes that stay keep
    // their contents), the CONFIG bits that exist and whether BPROT protects
    // blocks (the A series has no BPROT). Set before a reset.
    void SetVariant(const SMemoryInfo& array, uint8_t configBits_, bool blockProtect_) {
        cells.resize(array.size, 0xFF);
        latched = programming = false;  // a latched offset may be gone
        configBits = configBits_;
        blockProtect = blockProtect_;
    }
    uint16_t Size() const { return uint16_t(cells.size()); }

    void Sync() override;
    void Skip(uint32_t n) override;
    // A reset: CONFIG from its EEPROM byte, PPROG clear, the array mapped as
    // EEON says.
    void ClockReset() override;
    // PPROG clear (it holds PPROG itself; CONFIG is the block's, which the
    // COP reads too).
    void RegisterReset() override;

    // Bus accesses of the array; `offset` 0..Size() - 1 (an array of none
    // reads 0xFF and takes nothing).
    uint8_t Read(uint16_t offset);
    void Write(uint16_t offset, uint8_t value);
    // What Read would return now, with nothing synced.
    uint8_t View(uint16_t offset) const;
    // A programmer tool's write (an S-record load): the byte takes the value.
    void Load(uint16_t offset, uint8_t value) {
        if (!cells.empty()) cells[offset % cells.size()] = value;
    }

    // The CONFIG byte in EEPROM: what CONFIG reads after the next reset.
    uint8_t ConfigCell() const { return configCell; }
    void SetConfigCell(uint8_t value) { configCell = value; }

private:
    class Pprog final : public CIoRegister {
    public:
        explicit Pprog(CEeprom& e) : eeprom(e) {}
        uint8_t Read() override;
        void Write(uint8_t value) override;
        uint8_t View() const override;

    private:
        CEeprom& eeprom;
    };
    class Config final : public CIoRegister {
    public:
        explicit Config(CEeprom& e) : eeprom(e) {}
        uint8_t Read() override;
        void Write(uint8_t value) override;
        uint8_t View() const override;

    private:
        CEeprom& eeprom;
    };

    static constexpr int kConfigTarget = -1;
    bool Latching() const;
    void LatchWrite(int target, uint8_t value);
    void WritePprog(uint8_t value);
    void WriteConfig(uint8_t value);
    void Finish();
    bool Protected(int target) const;
    void ApplyEeon();

    CIoRegisters& io;
    uint32_t& cycleCount;
    CEventScheduler& events;
    CEepromWindow* window = nullptr;

    std::vector<uint8_t> cells;
    uint8_t configBits = 0x0F;
    bool blockProtect = true;
    uint8_t configCell = 0x0C;
    bool latched = false;
    int latchTarget = 0;  // offset in the array, or kConfigTarget
    uint8_t latchData = 0xFF;
    bool programming = false;
    uint32_t programStart = 0;
    uint8_t pprogBits = 0;  // PPROG

    Pprog pprog{*this};
    Config config{*this};
};
