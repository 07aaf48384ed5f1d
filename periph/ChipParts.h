// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <span>

#include "periph/ChipDescription.h"

// The parts the 68HC11 variants share: each unit's registers at their
// offsets and the interrupt sources it raises, declared together. A chip
// description (periph/Chips.h) puts the parts of its units into one block.
namespace ChipParts {

using namespace RegisterHook;

struct SPlacedRegister {
    uint8_t offset;
    SRegisterInfo info;
};

constexpr SRegisterInfo Row(std::string_view name, std::string_view label, int16_t reset,
                            UnitKind owner, uint8_t hooks = 0, SBitProtection protection = {}) {
    return {name, label, reset, owner, 0, hooks, protection};
}

// ---- Ports -----------------------------------------------------------------
inline constexpr SPlacedRegister kPorts[] = {
    {0x00, Row("PORTA", "PORTA", 0x00, UnitKind::Ports)},
    {0x03, Row("PORTC", "PORTC", 0x00, UnitKind::Ports)},
    {0x04, Row("PORTB", "PORTB", 0x00, UnitKind::Ports)},
    {0x07, Row("DDRC", "DDRC", 0x00, UnitKind::Ports)},
    {0x08, Row("PORTD", "PORTD", 0x00, UnitKind::Ports)},
    {0x09, Row("DDRD", "DDRD", 0x00, UnitKind::Ports)},
    {0x0A, Row("PORTE", "PORTE", 0x00, UnitKind::Ports, 0, {.readOnly = 0xFF})},
};

// ---- Parallel I/O ----------------------------------------------------------
inline constexpr SPlacedRegister kParallelIo[] = {
    {0x02, Row("PIOC", "PIOC", 0x03, UnitKind::ParallelIo, 0, {.readOnly = 0x80})},
    {0x05, Row("PORTCL", "PORTCL", kUntouched, UnitKind::ParallelIo)},
};

// ---- Timer -----------------------------------------------------------------
inline constexpr uint8_t kCompare =
    kCountFreeRead | kCountFreeWrite | kRequestFreeWrite | kMovesTimerEvent;
inline constexpr SPlacedRegister kTimer[] = {
    {0x0B, Row("CFORC", "CFORC", 0x00, UnitKind::Timer)},
    {0x0C, Row("OC1M", "OC1M", 0x00, UnitKind::Timer, kCountFreeRead)},
    {0x0D, Row("OC1D", "OC2D", 0x00, UnitKind::Timer,
               kCountFreeRead | kCountFreeWrite | kRequestFreeWrite)},
    {0x0E, Row("TCNT", "TCNT(H)", 0x00, UnitKind::Timer, kMovesTimerEvent, {.special = 0xFF})},
    {0x0F, Row("TCNT.L", "TCNT(L)", 0x00, UnitKind::Timer, kMovesTimerEvent, {.special = 0xFF})},
    {0x10, Row("TIC1", "TIC1(H)", kUntouched, UnitKind::Timer)},
    {0x11, Row("TIC1.L", "TIC1(L)", kUntouched, UnitKind::Timer)},
    {0x12, Row("TIC2", "TIC2(H)", kUntouched, UnitKind::Timer)},
    {0x13, Row("TIC2.L", "TIC2(L)", kUntouched, UnitKind::Timer)},
    {0x14, Row("TIC3", "TIC3(H)", kUntouched, UnitKind::Timer)},
    {0x15, Row("TIC3.L", "TIC3(L)", kUntouched, UnitKind::Timer)},
    {0x16, Row("TOC1", "TOC1(H)", 0xFF, UnitKind::Timer, kCompare)},
    {0x17, Row("TOC1.L", "TOC1(L)", 0xFF, UnitKind::Timer, kCompare)},
    {0x18, Row("TOC2", "TOC2(H)", 0xFF, UnitKind::Timer, kCompare)},
    {0x19, Row("TOC2.L", "TOC2(L)", 0xFF, UnitKind::Timer, kCompare)},
    {0x1A, Row("TOC3", "TOC3(H)", 0xFF, UnitKind::Timer, kCompare)},
    {0x1B, Row("TOC3.L", "TOC3(L)", 0xFF, UnitKind::Timer, kCompare)},
    {0x1C, Row("TOC4", "TOC4(H)", 0xFF, UnitKind::Timer, kCompare)},
    {0x1D, Row("TOC4.L", "TOC4(L)", 0xFF, UnitKind::Timer, kCompare)},
    {0x1E, Row("TOC5", "T14/O5(H)", 0xFF, UnitKind::Timer, kCompare)},
    {0x1F, Row("TOC5.L", "T14/05(L)", 0xFF, UnitKind::Timer, kCompare)},
    {0x20, Row("TCTL1", "TCTL1", 0x00, UnitKind::Timer, kCountFreeRead)},
    {0x21, Row("TCTL2", "TCTL2", 0x00, UnitKind::Timer,
               kCountFreeRead | kCountFreeWrite | kRequestFreeWrite)},
    {0x22, Row("TMSK1", "TMSK1", 0x00, UnitKind::Timer, kCountFreeRead | kCountFreeWrite)},
    {0x23, Row("TFLG1", "TFLG1", 0x00, UnitKind::Timer,
               kCountFreeRead | kCountFreeWrite | kFlagClearWrite)},
    {0x24, Row("TMSK2", "TMSK2", 0x00, UnitKind::Timer, kMovesTimerEvent,
               {.implemented = 0xF3, .timed = 0x03})},
    {0x25, Row("TFLG2", "TFLG2", 0x00, UnitKind::Timer,
               kCountFreeRead | kCountFreeWrite | kFlagClearWrite)},
    {0x26, Row("PACTL", "PACTL", 0x00, UnitKind::Timer, kMovesTimerEvent)},
    {0x27, Row("PACNT", "PACNT", 0x00, UnitKind::Timer)},
};
// The timer's sources in the chain's order: the real-time interrupt, the
// input captures, the output compares, the overflow, the pulse accumulator.
inline constexpr SInterruptSourceInfo kTimerSources[] = {
    {"RTI interrupt", 0x30, 7, UnitKind::Timer, 0, {0x25, 0x40}, {0x24, 0x40}},
    {"IC1 interrupt", 0x2E, 8, UnitKind::Timer, 0, {0x23, 0x04}, {0x22, 0x04}},
    {"IC2 interrupt", 0x2C, 9, UnitKind::Timer, 0, {0x23, 0x02}, {0x22, 0x02}},
    {"IC3 interrupt", 0x2A, 10, UnitKind::Timer, 0, {0x23, 0x01}, {0x22, 0x01}},
    {"OC1 interrupt", 0x28, 11, UnitKind::Timer, 0, {0x23, 0x80}, {0x22, 0x80}},
    {"OC2 interrupt", 0x26, 12, UnitKind::Timer, 0, {0x23, 0x40}, {0x22, 0x40}},
    {"OC3 interrupt", 0x24, 13, UnitKind::Timer, 0, {0x23, 0x20}, {0x22, 0x20}},
    {"OC4 interrupt", 0x22, 14, UnitKind::Timer, 0, {0x23, 0x10}, {0x22, 0x10}},
    {"OC5 interrupt", 0x20, 15, UnitKind::Timer, 0, {0x23, 0x08}, {0x22, 0x08}},
    {"TOF interrupt", 0x1E, 0, UnitKind::Timer, 0, {0x25, 0x80}, {0x24, 0x80}},
    {"PAOV interrupt", 0x1C, 1, UnitKind::Timer, 0, {0x25, 0x20}, {0x24, 0x20}},
    {"PAI interrupt", 0x1A, 2, UnitKind::Timer, 0, {0x25, 0x10}, {0x24, 0x10}},
};

// ---- SPI -------------------------------------------------------------------
inline constexpr SPlacedRegister kSpi[] = {
    {0x28, Row("SPCR", "SPCR", 0x04, UnitKind::Spi)},
    {0x29, Row("SPSR", "SPSR", 0x00, UnitKind::Spi, 0, {.readOnly = 0xFF})},
    {0x2A, Row("SPDR", "SPDR", kUntouched, UnitKind::Spi)},
};
// SPIF and MODF with SPIE.
inline constexpr SInterruptSourceInfo kSpiSource = {
    "SPI interrupt", 0x18, 3, UnitKind::Spi, 0, {0x29, 0x90}, {0x28, 0x80}};

// ---- SCI -------------------------------------------------------------------
// Its five registers from `base` on.
constexpr std::array<SPlacedRegister, 5> SciRegisters(uint8_t base, uint8_t instance) {
    std::array<SPlacedRegister, 5> r = {{
        {uint8_t(base + 0), Row("BAUD", "BAUD", 0x00, UnitKind::Sci)},
        {uint8_t(base + 1), Row("SCCR1", "SCCR1", 0x00, UnitKind::Sci)},
        {uint8_t(base + 2), Row("SCCR2", "SCCR2", 0x00, UnitKind::Sci)},
        {uint8_t(base + 3), Row("SCSR", "SCSR", 0xC0, UnitKind::Sci, 0, {.readOnly = 0xFF})},
        {uint8_t(base + 4), Row("SCDR", "SCDR", 0x00, UnitKind::Sci)},
    }};
    for (SPlacedRegister& p : r)
        p.info.instance = instance;
    return r;
}
inline constexpr auto kSci = SciRegisters(0x2B, 0);
// TDRE, TC, RDRF, IDLE and OR with TIE, TCIE, RIE and ILIE.
constexpr SInterruptSourceInfo SciSource(const SSciInstance& sci, uint8_t instance, uint8_t vector,
                                         int8_t psel, std::string_view name) {
    return {name,
            vector,
            psel,
            UnitKind::Sci,
            instance,
            {uint8_t(sci.offset + 3), 0xF8},
            {uint8_t(sci.offset + 2), 0xF0}};
}
inline constexpr SSciInstance kSciInstance = {0x2B, 3, 0, 1, 13};
inline constexpr SInterruptSourceInfo kSciSource =
    SciSource(kSciInstance, 0, 0x16, 4, "SCI interrupt");

// ---- A/D converter ---------------------------------------------------------
inline constexpr SPlacedRegister kAdc[] = {
    {0x30, Row("ADCTL", "ADCTL", 0x00, UnitKind::Adc, 0, {.readOnly = 0x80})},
    {0x31, Row("ADR1", "ADR1", 0x00, UnitKind::Adc, 0, {.readOnly = 0xFF})},
    {0x32, Row("ADR2", "ADR2", 0x00, UnitKind::Adc, 0, {.readOnly = 0xFF})},
    {0x33, Row("ADR3", "ADR3", 0x00, UnitKind::Adc, 0, {.readOnly = 0xFF})},
    {0x34, Row("ADR4", "ADR4", 0x00, UnitKind::Adc, 0, {.readOnly = 0xFF})},
};

// ---- EEPROM ----------------------------------------------------------------
inline constexpr SPlacedRegister kEeprom[] = {
    // Bits 4:0 set at any time, cleared only in the first 64 cycles.
    {0x35, Row("BPROT", "BPROT", 0x1F, UnitKind::Eeprom, 0,
               {.implemented = 0x1F, .timed = 0x1F, .setAnyTime = 0x1F})},
    {0x36, Row("EPROG2", "EPROG2", kUntouched, UnitKind::Eeprom)},
    {0x3B, Row("PPROG", "PPROG", 0x00, UnitKind::Eeprom)},
    {0x3F, Row("CONFIG", "CONFIG", 0x0C, UnitKind::Eeprom)},
};

// ---- COP and the chip's configuration --------------------------------------
inline constexpr SPlacedRegister kSystem[] = {
    // IRQE, DLY and CR1:CR0 in the first 64 cycles only; bit 2 is not there.
    {0x39,
     Row("OPTION", "OPTION", 0x10, UnitKind::System, 0, {.implemented = 0xFB, .timed = 0x37})},
    {0x3A, Row("COPRST", "COPRST", 0x00, UnitKind::Cop)},
    // RBOOT, SMOD, MDA and IRV in the special modes only, SMOD cleared only.
    {0x3C,
     Row("HPRIO", "HPRIO", kByMode, UnitKind::System, 0, {.special = 0xF0, .clearOnly = 0x40})},
    // One write, in the first 64 cycles; any number in the special modes.
    {0x3D, Row("INIT", "INIT", 0x01, UnitKind::System, 0, {.timed = 0xFF, .writeOnce = true})},
    {0x3E, Row("TEST1", "TEST1", kByMode, UnitKind::System)},
};

// The processor's vectors that enter with a nine-byte frame.
inline constexpr SProcessorVector kProcessorVectors[] = {
    {"XIRQ interrupt", 0x34},
    {"IRQ interrupt", 0x32},
    {"Illegal opcode trap", 0x38},
    {"SWI", 0x36},
};

// The block of the given units' rows; every other offset reserved.
constexpr RegisterBlock MakeBlock(std::initializer_list<std::span<const SPlacedRegister>> parts) {
    RegisterBlock block{};
    for (std::span<const SPlacedRegister> part : parts)
        for (const SPlacedRegister& p : part)
            block[p.offset % kRegisterBlockSize] = p.info;
    return block;
}

// The chain of the units' sources in the order given.
template <std::size_t N>
constexpr std::array<SInterruptSourceInfo, N> MakeChain(
    std::initializer_list<std::span<const SInterruptSourceInfo>> parts) {
    std::array<SInterruptSourceInfo, N> chain{};
    std::size_t n = 0;
    for (std::span<const SInterruptSourceInfo> part : parts)
        for (const SInterruptSourceInfo& s : part)
            if (n < N) chain[n++] = s;
    return chain;
}

}  // namespace ChipParts
