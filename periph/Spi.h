// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "periph/EventScheduler.h"
#include "periph/InterruptRequests.h"
#include "periph/IoRegister.h"
#include "periph/IoRegisters.h"
#include "periph/PeripheralContext.h"

class CDdrRegister;
class CPort;
class CSpiLink;

// The serial peripheral interface: SPCR, SPSR (SPIF, WCOL, MODF), SPDR and
// port D pins 2-5.
//
// As a master (SPE and MSTR set) a write of SPDR shifts the byte out in eight
// SCK periods of E/2, E/4, E/16 or E/32 (SPR1:SPR0); at the end SPIF sets and
// SPDR reads the byte shifted in, which the link gives (CSpiLink). A write of
// SPDR during a transfer is lost and sets WCOL. Reading SPSR with SPIF or
// WCOL set and then reading or writing SPDR clears them. SS (PD5) low while
// it is a master with DDRD5 clear is a mode fault: MODF sets, SPE and MSTR
// clear, and so do the DDRD bits of the four SPI pins; reading SPSR with MODF
// set and then writing SPCR clears it. The SPI requests its interrupt while
// SPIE is set and SPIF or MODF is.
//
// With SPE set the SPI owns the pins: as a master, MISO (PD2) is an input,
// MOSI (PD3) and SCK (PD4) are its outputs where DDRD sets them, SS (PD5) is
// an input unless DDRD5 makes it a plain output; as a slave, MISO is its
// output where DDRD2 sets it and the other three are inputs. SCK rests at
// CPOL and makes its sixteen edges during a transfer; MOSI shows each bit
// from the edge CPHA says (the start or the first edge for the first bit)
// and keeps the last one. A slave transfer needs an outside master's clock,
// which this machine does not have.
//
// The SPI holds its three registers itself; the register reset gives them
// the description's reset values (SPDR keeps its byte).
class CSpi final : public CScheduledDevice, public CInterruptRequester, public CRegisterReset {
public:
    static constexpr UnitKind kUnitKind = UnitKind::Spi;
    // Its registers, its port's DDR hook and its source from the chip's
    // description.
    CSpi(const CPeripheralContext& context, const SSpiInstance& instance);
    CSpi(const CSpi&) = delete;
    CSpi& operator=(const CSpi&) = delete;

    void SetLink(CSpiLink* l) { link = l; }

    void Sync() override;
    void Skip(uint32_t n) override;
    // A reset ends any transfer and gives port D back to DDRD.
    void ClockReset() override;
    uint32_t InterruptRequests() const override;
    void RegisterReset() override;
    // The bootstrap mode's reset: port D's outputs wired-or (SPCR.DWOM), as
    // the bootstrap program leaves them.
    void SetWiredOr();

    // The E cycles of one transfer at the current rate.
    uint32_t TransferCycles() const;

private:
    class Spcr final : public CIoRegister {
    public:
        explicit Spcr(CSpi& s) : spi(s) {}
        uint8_t Read() override;
        void Write(uint8_t value) override;
        uint8_t View() const override;

    private:
        CSpi& spi;
    };
    class Spsr final : public CIoRegister {
    public:
        explicit Spsr(CSpi& s) : spi(s) {}
        uint8_t Read() override;
        void Write(uint8_t) override {}  // read-only
        uint8_t View() const override;

    private:
        CSpi& spi;
    };
    class Spdr final : public CIoRegister {
    public:
        explicit Spdr(CSpi& s) : spi(s) {}
        uint8_t Read() override;
        void Write(uint8_t value) override;
        uint8_t View() const override;

    private:
        CSpi& spi;
    };
    class Ddrd final : public CIoRegister {
    public:
        explicit Ddrd(CSpi& s) : spi(s) {}
        uint8_t Read() override;
        void Write(uint8_t value) override;
        uint8_t View() const override;

    private:
        CSpi& spi;
    };

    void WriteSpcr(uint8_t value);
    uint8_t ReadSpsr();
    uint8_t ReadSpdr();
    void WriteSpdr(uint8_t value);
    void AccessSpdr();
    void Finish();
    // The cycle of the next SCK edge of the transfer, and that edge.
    uint32_t NextEdge() const { return start + (edge + 1) * (TransferCycles() / 16); }
    void Edge();
    // The pins of port D as SPCR and DDRD set them; a mode fault first.
    void ApplyPins();
    bool CheckModeFault();

    uint32_t& cycleCount;
    CEventScheduler& events;
    CSpiLink* link = nullptr;
    uint32_t sourceBit;
    // The port of the four pins and its data direction register.
    CPort& port;
    CDdrRegister& ddrRegister;

    bool busy = false;
    uint32_t start = 0;     // the cycle the transfer started
    uint32_t edge = 0;      // SCK edges made so far, 0..16
    uint8_t shifting = 0;   // the byte being shifted out
    bool spifSeen = false;  // SPSR read with SPIF set
    bool wcolSeen = false;  // SPSR read with WCOL set
    bool modfSeen = false;  // SPSR read with MODF set
    bool ownsPins = false;  // port D pins 2-5 follow the SPI's rules

    uint8_t control = 0;  // SPCR
    uint8_t status = 0;   // SPSR
    uint8_t data = 0;     // SPDR: the byte shifted in last
    // The description's reset values of SPCR, SPSR and SPDR (or kUntouched).
    int16_t resetValues[3] = {};

    Spcr spcr{*this};
    Spsr spsr{*this};
    Spdr spdr{*this};
    Ddrd ddrd{*this};
};
