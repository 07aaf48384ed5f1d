// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

// What one 68HC11 variant is made of, as data: the register block offset by
// offset, the peripheral instances with their parameters, the on-chip
// memories and the interrupt sources. The machine is built from one
// description (CHc11Cpu) and resolves everything in it then; nothing reads
// it on the way of an instruction. The descriptions themselves are in
// periph/Chips.h, made of the shared parts of periph/ChipParts.h.

// The units that own registers and raise interrupts.
enum class UnitKind : uint8_t {
    None,        // a reserved offset
    Ports,       // the parallel ports and their data direction registers
    ParallelIo,  // PIOC, PORTCL and the STRA/STRB handshake
    Timer,       // the timer, the real-time interrupt and the pulse accumulator
    Spi,
    Sci,
    Adc,
    Eeprom,  // PPROG, BPROT, CONFIG and the array
    Cop,     // COPRST and OPTION's COP and clock monitor bits
    System,  // OPTION, HPRIO, INIT, TEST1: the chip's own configuration
};

// What an access to a register asks of the register block
// (CRegisterBlockDevice): whether the timer must be brought up to date
// first, and whether the processor must ask for interrupts again.
namespace RegisterHook {
// Neither sees nor moves the timer's counter and prescaler: needs the timer
// synced only when an event is due.
inline constexpr uint8_t kCountFreeRead = 0x01;
inline constexpr uint8_t kCountFreeWrite = 0x02;
// A count-free write that holds no flag or enable bit: can change no
// interrupt request.
inline constexpr uint8_t kRequestFreeWrite = 0x04;
// The write can only clear flags (TFLG1, TFLG2): it ends requests, never
// begins one.
inline constexpr uint8_t kFlagClearWrite = 0x08;
// The write may move the timer's next event (CTimerUnit::RegisterWritten).
inline constexpr uint8_t kMovesTimerEvent = 0x10;
}  // namespace RegisterHook

// How the chip protects a register's bits against the program's writes.
struct SBitProtection {
    uint8_t implemented = 0xFF;  // the others read 0 and ignore writes
    uint8_t readOnly = 0;        // only the chip sets them
    uint8_t timed = 0;           // normal modes: writable in the first 64 cycles after reset
    uint8_t special = 0;         // writable in the special modes only
    uint8_t setAnyTime = 0;      // of the timed bits, those a write may set at any time
    uint8_t clearOnly = 0;       // special modes: a write can clear them, not set them
    bool writeOnce = false;      // normal modes: only the first timed write counts
};

// The register reset's value: a byte, or one of these.
inline constexpr int16_t kUntouched = -1;  // the reset leaves it
inline constexpr int16_t kByMode = -2;     // the value depends on the mode (HPRIO, TEST1)

struct SRegisterInfo {
    std::string_view name;   // the manual's; empty for a reserved offset
    std::string_view label;  // the register watch's; empty: not listed
    int16_t reset = kUntouched;
    UnitKind owner = UnitKind::None;
    uint8_t instance = 0;  // of the owner's kind, from 0
    uint8_t hooks = 0;     // RegisterHook bits
    SBitProtection protection{};
};

inline constexpr unsigned kRegisterBlockSize = 64;
using RegisterBlock = std::array<SRegisterInfo, kRegisterBlockSize>;

// A flag bit or an enable bit: its register's offset and its mask.
struct SRegisterBits {
    uint8_t offset = 0;
    uint8_t mask = 0;
};

// A maskable interrupt source of a peripheral: the chain lists them highest
// priority first, and a source's place there is its bit in the request masks
// (InterruptBit). IRQ and the parallel I/O handshake, which share IRQ's
// vector, head the chain and belong to the processor.
inline constexpr int8_t kNoPsel = -1;
struct SInterruptSourceInfo {
    std::string_view name;  // as the call stack shows the frame it enters
    uint8_t vector = 0;     // offset from the vector base (0xFFC0 or 0xBFC0)
    int8_t psel = kNoPsel;  // HPRIO's PSEL value that raises it
    UnitKind unit = UnitKind::None;
    uint8_t instance = 0;
    SRegisterBits flags;    // what requests, with
    SRegisterBits enables;  // its enable bits
};

// The processor's own vectors that enter with a nine-byte frame.
struct SProcessorVector {
    std::string_view name;
    uint8_t vector;
};

// A serial communications interface: its five registers from `offset` on
// (BAUD, SCCR1, SCCR2, SCSR, SCDR), the port whose two pins it takes over
// (index 0..4 for A..E, with its data direction register), and the index of
// its source in the chain.
struct SSciInstance {
    uint8_t offset = 0x2B;
    uint8_t port = 3;
    uint8_t rxPin = 0;
    uint8_t txPin = 1;
    uint8_t source = 0;
};

// The serial peripheral interface: SPCR, SPSR, SPDR from `offset` on, the
// DDR of its port at `ddrOffset` (the SPI's own hook), MISO, MOSI, SCK and
// SS on pins 2 to 5 of `port`.
struct SSpiInstance {
    uint8_t offset = 0x28;
    uint8_t ddrOffset = 0x09;
    uint8_t port = 3;
    uint8_t source = 0;
};

// The on-chip memories.
enum class MemoryKind : uint8_t {
    Ram,        // placed by INIT's RAM nibble
    Eeprom,     // mapped while CONFIG.EEON is set
    BootRom,    // the bootstrap program, in the special modes
    VectorRam,  // the vector page the boards of this machine keep writable
};
// A memory of `size` bytes (0: the chip has none) at `start`; one that
// CONFIG places (the 68HC811E2's EEPROM) sits at (CONFIG bits 7:4) * 0x1000
// + `start`, as CONFIG reads from each reset on.
struct SMemoryInfo {
    MemoryKind kind;
    uint16_t start;
    uint16_t size;
    bool placedByConfig = false;
};

struct SChipDescription {
    std::string_view name;
    RegisterBlock registers;
    std::span<const SInterruptSourceInfo> sources;
    std::span<const SProcessorVector> processorVectors;
    std::span<const SSciInstance> scis;
    std::span<const SSpiInstance> spis;
    std::span<const SMemoryInfo> memories;

    // The offset of the register of that name, or kRegisterBlockSize.
    constexpr unsigned OffsetOf(std::string_view registerName) const {
        for (unsigned i = 0; i < kRegisterBlockSize; ++i)
            if (registers[i].name == registerName) return i;
        return kRegisterBlockSize;
    }
    // The offsets whose rows have every bit of `hooks`, as a mask.
    constexpr uint64_t OffsetsWith(uint8_t hooks) const {
        uint64_t mask = 0;
        for (unsigned i = 0; i < kRegisterBlockSize; ++i)
            if ((registers[i].hooks & hooks) == hooks) mask |= 1ull << i;
        return mask;
    }
    // The chain's source whose vector that is, or null.
    constexpr const SInterruptSourceInfo* SourceOfVector(unsigned vector) const {
        for (const SInterruptSourceInfo& s : sources)
            if (s.vector == vector) return &s;
        return nullptr;
    }
    // The memory of that kind, or null.
    constexpr const SMemoryInfo* Memory(MemoryKind kind) const {
        for (const SMemoryInfo& m : memories)
            if (m.kind == kind) return &m;
        return nullptr;
    }

    // What is wrong with the description, or empty: the instances' registers
    // must be rows of their unit and instance, each instance's source a
    // source of its unit and instance, its pins on a port with a data
    // direction register, and a PSEL code raise one source at most.
    constexpr std::string_view Problem() const {
        if (sources.size() > 31) return "more than 31 interrupt sources";
        for (unsigned psel = 0; psel < 16; ++psel) {
            unsigned raising = 0;
            for (const SInterruptSourceInfo& s : sources)
                raising += s.psel == int(psel);
            if (raising > 1) return "two sources with one PSEL code";
        }
        for (unsigned n = 0; n < scis.size(); ++n) {
            const SSciInstance& sci = scis[n];
            if (!RowsOf(sci.offset, 5, UnitKind::Sci, n))
                return "an SCI's registers are not its rows";
            if (!SourceOf(sci.source, UnitKind::Sci, n)) return "an SCI's source is not its own";
            if ((sci.port != 2 && sci.port != 3) || sci.rxPin > 7 || sci.txPin > 7 ||
                sci.rxPin == sci.txPin)
                return "an SCI's pins are not two pins of port C or D";
        }
        for (unsigned n = 0; n < spis.size(); ++n) {
            const SSpiInstance& spi = spis[n];
            if (!RowsOf(spi.offset, 3, UnitKind::Spi, n))
                return "an SPI's registers are not its rows";
            if (!SourceOf(spi.source, UnitKind::Spi, n)) return "an SPI's source is not its own";
            if (spi.port != 2 && spi.port != 3) return "an SPI's pins are not on port C or D";
        }
        return {};
    }

private:
    constexpr bool RowsOf(unsigned offset, unsigned n, UnitKind kind, unsigned instance) const {
        for (unsigned i = offset; i < offset + n; ++i)
            if (i >= kRegisterBlockSize || registers[i].owner != kind ||
                registers[i].instance != instance)
                return false;
        return true;
    }
    constexpr bool SourceOf(unsigned source, UnitKind kind, unsigned instance) const {
        return source < sources.size() && sources[source].unit == kind &&
               sources[source].instance == instance;
    }
};
