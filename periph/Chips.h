// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>

#include "periph/ChipDescription.h"
#include "periph/ChipParts.h"

// The chip descriptions. A variant is its units' parts put together
// (ChipParts::MakeBlock, MakeChain), its memories and its instances; one that
// differs from another in a few registers starts from that one and changes
// those rows (see WithRegister), so that each fact is written once.
namespace Chips {

// The register block, the chain and the instances of the E series, as this
// machine has always had them.
inline constexpr RegisterBlock kEBlock = ChipParts::MakeBlock(
    {ChipParts::kPorts, ChipParts::kParallelIo, ChipParts::kTimer, ChipParts::kSpi, ChipParts::kSci,
     ChipParts::kAdc, ChipParts::kEeprom, ChipParts::kSystem});
inline constexpr auto kEChain = ChipParts::MakeChain<14>(
    {ChipParts::kTimerSources, {&ChipParts::kSpiSource, 1}, {&ChipParts::kSciSource, 1}});
inline constexpr SSciInstance kEScis[] = {ChipParts::kSciInstance};
inline constexpr SSpiInstance kESpis[] = {{0x28, 0x09, 3, 12}};

// 512 bytes of RAM at 0x0000, 512 bytes of EEPROM at 0xB600 and the
// bootstrap ROM at 0xBF00, with the writable vector page at 0xFF00 that the
// boards of this machine give every mode.
inline constexpr SMemoryInfo kStandardMemories[] = {
    {MemoryKind::Ram, 0x0000, 512},
    {MemoryKind::Eeprom, 0xB600, 512},
    {MemoryKind::BootRom, 0xBF00, 256},
    {MemoryKind::VectorRam, 0xFF00, 256},
};

// The chip of the built-in boards.
inline constexpr SChipDescription kStandard = {
    "E", kEBlock, kEChain, ChipParts::kProcessorVectors, kEScis, kESpis, kStandardMemories,
};

static_assert(kStandard.Problem().empty());

// The description with the row at `offset` replaced (a reserved row:
// RegisterBlock{}[0]): how a variant states where its block differs.
constexpr SChipDescription WithRegister(SChipDescription chip, unsigned offset,
                                        const SRegisterInfo& row) {
    chip.registers[offset % kRegisterBlockSize] = row;
    return chip;
}

}  // namespace Chips
