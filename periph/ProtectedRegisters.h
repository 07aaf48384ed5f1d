// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "periph/ChipDescription.h"
#include "periph/IoRegister.h"

class CRegisterProtection;
class CRelocatable;
class CSwitchable;

// The configuration registers whose bits the chip protects (see
// CRegisterProtection), by the rules the chip description gives each
// (SBitProtection). Each keeps its value in `value`, as every byte register
// does, for the units that use its bits; Write applies the rules, and bits
// the chip does not implement read 0. The register reset stores their values
// directly.
class CProtectedRegister : public CByteRegister {
public:
    CProtectedRegister(const CRegisterProtection& protection_, const SBitProtection& bits_)
        : protection(protection_), bits(bits_) {}
    void Write(uint8_t v) override;

protected:
    const CRegisterProtection& protection;
    const SBitProtection bits;
};

// OPTION: ADPU, CSEL and CME at any time; IRQE, DLY and CR1:CR0 only while
// timed writes are allowed. Bit 2 is not implemented.
class COptionRegister : public CProtectedRegister {
public:
    using CProtectedRegister::CProtectedRegister;
    static constexpr uint8_t kDly = 0x10;  // the oscillator delay after STOP
};

// TMSK2: the four interrupt enables at any time; the prescaler PR1:PR0 only
// while timed writes are allowed. Bits 3:2 are not implemented.
class CTmsk2Register : public CProtectedRegister {
public:
    using CProtectedRegister::CProtectedRegister;
};

// BPROT: the EEPROM block protection, bits 4:0. A bit can be set at any time
// and cleared only while timed writes are allowed.
class CBprotRegister : public CProtectedRegister {
public:
    using CProtectedRegister::CProtectedRegister;
};

// HPRIO: PSEL at any time. RBOOT, MDA and IRV only in the special modes,
// where SMOD can be cleared but not set again; in the normal modes bits 7:4
// are read-only. RBOOT switches the bootstrap ROM on and off.
class CHprioRegister : public CProtectedRegister {
public:
    using CProtectedRegister::CProtectedRegister;
    void Write(uint8_t v) override;
    CSwitchable* bootRom = nullptr;
};

// INIT: places the internal RAM (bits 7:4) and the register block (bits 3:0)
// at a 4 KiB boundary each; where they overlap the registers win. In the
// normal modes it takes one write, in the first 64 cycles after reset; in
// the special modes any number at any time. Every reset puts both back
// (Restore).
class CInitRegister : public CProtectedRegister {
public:
    using CProtectedRegister::CProtectedRegister;
    void Write(uint8_t v) override;
    // The reset: RAM and registers where `v` places them, writable once again.
    void Restore(uint8_t v);
    CRelocatable* registerBlock = nullptr;
    CRelocatable* internalRam = nullptr;

private:
    void Place(uint8_t v);
    bool written = false;
};
