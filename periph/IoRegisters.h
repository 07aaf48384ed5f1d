// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "periph/ChipDescription.h"
#include "periph/IoRegister.h"
#include "periph/Port.h"
#include "periph/ProtectedRegisters.h"
#include "periph/SpecialRegisters.h"

class CRegisterProtection;
class CStrobeB;
class CTimerUnit;

// A peripheral with register objects of its own (CIoRegisters::Install): the
// register reset gives them their reset values through this.
class CRegisterReset {
public:
    virtual ~CRegisterReset() = default;
    virtual void RegisterReset() = 0;
};

// The 64-register block: every register object, the five ports and the links
// between them. The register block device maps offsets to these objects.
//
// The chip's description names the register at every offset: the block puts
// its own object of that name there (the ports, the timer's bytes, the
// configuration registers) or, for a register a peripheral owns, the
// peripheral installs its own (Install). Reserved offsets share one byte.
class CIoRegisters {
public:
    // The timer and strobe B are the peripherals that ports A and B and
    // CFORC act on; the protection rules the configuration registers.
    CIoRegisters(const SChipDescription& chip, CTimerUnit& timer, CStrobeB& strobeB,
                 const CRegisterProtection& protection);
    CIoRegisters(const CIoRegisters&) = delete;
    CIoRegisters& operator=(const CIoRegisters&) = delete;

    // The register reset of the given processor mode (0 bootstrap, 1 special
    // test, 2 single-chip, 3 expanded).
    void Reset(int mode);

    // The object behind offset 0..63 of the block.
    CIoRegister& At(unsigned offset) { return *map[offset & 63]; }
    const CIoRegister& At(unsigned offset) const { return *map[offset & 63]; }
    // Puts a peripheral's own register object at an offset: its Read and Write
    // are then the hooks of every access there.
    void Install(unsigned offset, CIoRegister& reg) { map[offset & 63] = &reg; }
    // Adds a peripheral whose registers Reset resets after its own.
    void AddRegisterReset(CRegisterReset& peripheral);
    // The register watch label of an offset, or empty for a reserved one.
    std::string_view Label(unsigned offset) const {
        if (offset >= kRegisterBlockSize) return {};
        return labels ? (*labels)[offset] : chip.registers[offset].label;
    }
    const SChipDescription& chip;
    // A chip variant's own labels where its registers differ from the
    // description's (the A series: no BPROT, OC5 without IC4), else null.
    const std::array<std::string_view, kRegisterBlockSize>* labels = nullptr;

    CPortA portA;
    CPortB portB;
    CPort portC;
    CPort portD;
    CPort portE;
    CPort& Port(int index);  // 0..4 for A..E
    // The data direction register of port C or D. A peripheral's pins on
    // another port are an error in the chip's description: it aborts.
    CDdrRegister& Ddr(int index);

    CByteRegister reserved;  // shared by the reserved offsets
    CByteRegister pioc;
    CDdrRegister ddrc;
    CDdrRegister ddrd;
    CCforcRegister cforc;
    CTctl1Register tctl1;
    CPactlRegister pactl;
    COc1mRegister oc1m;
    CByteRegister oc1d;
    CRegisterPair tcnt;
    CRegisterPair tic1, tic2, tic3;
    CRegisterPair toc1, toc2, toc3, toc4, toc5;
    CByteRegister tctl2;
    CByteRegister tmsk1;
    CFlagRegister tflg1;
    CTmsk2Register tmsk2;
    CFlagRegister tflg2;
    CByteRegister pacnt;
    CBprotRegister bprot;
    CByteRegister eprog2;
    COptionRegister option;
    CHprioRegister hprio;
    CInitRegister init;
    CByteRegister test1, config;

private:
    // The reset value the description gives the register of that name.
    uint8_t ResetValue(std::string_view name) const;

    std::array<CIoRegister*, 64> map{};
    std::array<CRegisterReset*, 8> resets{};
    unsigned resetCount = 0;
};
