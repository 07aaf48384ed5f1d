// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "periph/ChipDescription.h"
#include "periph/EventScheduler.h"
#include "periph/IoRegister.h"
#include "periph/PeripheralContext.h"

class CPin;

// The strobe A side of the parallel I/O: STRA, the status flag STAF, the
// port C latch PORTCL, and the handshake modes' strobe B (PIOC.HNDS = 1; in
// simple strobe mode a port B write asserts STRB, see CStrobeB).
//
// - STRA is an input. Its active edge (PIOC.EGA: 1 rising, 0 falling) sets
//   STAF and, except in the output handshake, latches port C's pins into
//   PORTCL.
// - STAF is cleared by a read of PIOC with STAF set, then an access of
//   PORTCL: a read, or a write in the output handshake. With STAI set, STAF
//   requests the interrupt IRQ's vector serves.
// - Handshake: a read of PORTCL (input handshake, PIOC.OIN = 0) or a write of
//   it (output handshake, OIN = 1) asserts STRB, at the level PIOC.INVB
//   gives; in pulsed mode (PLS = 1) for two E cycles, in interlocked mode
//   until the next active edge of STRA.
//
// PIOC keeps its value in the register block's byte (CIoRegisters::pioc),
// where the interrupt logic and CStrobeB read it.
class CParallelIo final : public CScheduledDevice {
public:
    static constexpr UnitKind kUnitKind = UnitKind::ParallelIo;
    CParallelIo(const CPeripheralContext& context, CPin& stra, CPin& strb);
    CParallelIo(const CParallelIo&) = delete;
    CParallelIo& operator=(const CParallelIo&) = delete;

    // STRA driven from outside (the port window).
    void SetStra(uint8_t level);
    uint8_t StraLevel() const;
    // What PORTCL holds: port C as it was at the last active edge of STRA.
    uint8_t PortCLatch() const { return latchedC; }

    void Sync() override;
    void Skip(uint32_t) override {}
    void ClockReset() override;

private:
    class CPiocRegister : public CIoRegister {
    public:
        explicit CPiocRegister(CParallelIo& unit_) : unit(unit_) {}
        uint8_t Read() override;
        void Write(uint8_t v) override;
        uint8_t View() const override { return unit.Pioc(); }

    private:
        CParallelIo& unit;
    };
    class CPortclRegister : public CIoRegister {
    public:
        explicit CPortclRegister(CParallelIo& unit_) : unit(unit_) {}
        uint8_t Read() override;
        void Write(uint8_t v) override;
        uint8_t View() const override { return unit.latchedC; }

    private:
        CParallelIo& unit;
    };

    uint8_t Pioc() const;
    // The second step of STAF's clearing sequence. The first step's read
    // must come from an earlier cycle: an inspection window reading the whole
    // block while the machine stands does not clear the flag.
    void ClearStafIfArmed();
    void AssertStrb();
    void DriveStrb(bool active);

    CIoRegisters& io;
    uint32_t& clock;
    CEventScheduler& events;
    CPin& stra;
    CPin& strb;
    CPiocRegister piocRegister{*this};
    CPortclRegister portclRegister{*this};
    uint8_t latchedC = 0;
    bool armed = false;
    uint32_t armedCycle = 0;
    bool releasePending = false;
    uint32_t releaseCycle = 0;
};
