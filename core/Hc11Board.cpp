// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/Hc11Board.h"

#include <algorithm>
#include <cstdio>

#include "core/EepromDevice.h"
#include "core/PseudoVectors.h"
#include "periph/Eeprom.h"
#include "program/BoardFile.h"
#include "program/ElfLoader.h"
#include "program/InputFile.h"

namespace {

constexpr unsigned kBprotOffset = 0x35;

}  // namespace

CHc11Board::~CHc11Board() {
    RemoveBoardMemory();
}

void CHc11Board::RemoveBoardMemory() {
    cpu.eepromDevice->roms.clear();
    for (CMemoryDevice* d : boardDevices)
        if (cpu.memory.RemoveDevice(d)) delete d;
    boardDevices.clear();
    modeRam = nullptr;
}

void CHc11Board::SetBoardMode(int newBoardMode) {
    if (newBoardMode < 1 || newBoardMode > 3) {
        // No board: the chip stays, the board's memory goes.
        RemoveBoardMemory();
        unmapped.clear();
        boardMode = newBoardMode;
        applied = false;
        return;
    }
    SBoardDescription board = BoardFile::BuiltIn(newBoardMode);
    board.config = configSetting[size_t(newBoardMode - 1)];
    ApplyBoard(board);
    boardMode = newBoardMode;
}

void CHc11Board::ApplyChip(const SChipVariant& variant) {
    chip = &variant;
    // Internal RAM: the classic chip's 513 bytes (0x0000-0x0200), else the
    // variant's size, wherever INIT has it.
    const uint16_t ramSpan = uint16_t(variant.classic ? 512 : variant.ramSize - 1);
    if (cpu.internalRam->span != ramSpan) cpu.internalRam->Resize(ramSpan);
    if (cpu.vectorPage->enabled != variant.classic) cpu.vectorPage->SetEnabled(variant.classic);
    if (CEeprom* eeprom = cpu.Find<CEeprom>())
        eeprom->SetVariant(variant.eeprom, variant.configBits, variant.hasBprot);
    cpu.eepromDevice->SetVariant(variant.eeprom);
    CIoRegisters& io = cpu.io;
    if (variant.hasBprot)
        io.Install(kBprotOffset, io.bprot);
    else
        io.Install(kBprotOffset, io.reserved);
    io.pactl.bits = variant.hasPactlI4 ? 0xFF : 0xF3;
    io.labels = variant.eSeries ? nullptr : &ChipVariants::ASeriesLabels();
    // The mask ROM, after the chip's own memories and before the board's.
    for (const SChipVariant::SArea& area : variant.rom) {
        if (!area.size) continue;
        auto* rom = new CRomDevice(area.start, uint16_t(area.size - 1));
        rom->loadable = true;
        for (uint32_t a = area.start; a < uint32_t(area.start) + area.size; ++a)
            rom->Program(uint16_t(a), 0xFF);  // unprogrammed
        cpu.memory.AddDevice(rom);
        boardDevices.push_back(rom);
        cpu.eepromDevice->roms.push_back(rom);
    }
}

bool CHc11Board::LoadImage(const std::string& path, uint16_t from, uint16_t to,
                           std::vector<S19Problem>* problems) {
    bool clean = true;
    bool outside = false;
    auto put = [&](uint16_t a, uint8_t v) {
        if (a < from || a > to) {
            outside = true;
            return;
        }
        cpu.memory.Load(a, v);
    };
    auto problem = [&](const std::string& message) {
        if (problems) problems->push_back({0, path + ": " + message});
        clean = false;
    };
    if (ElfLoader::IsElfFile(path)) {
        SProgramImage image;
        std::vector<S19Problem> found;
        clean = ElfLoader::ReadFile(path, image, &found);
        for (const S19Problem& p : found)
            problem(p.message);
        for (const SMemoryBlock& block : image.blocks)
            for (size_t i = 0; i < block.bytes.size(); ++i)
                put(uint16_t(block.address + i), block.bytes[i]);
    } else {
        std::string text, error;
        if (!InputFile::Read(path, text, error)) {
            problem(error);
            return false;
        }
        if (!text.empty() && text[0] == 'S') {
            std::vector<S19Problem> found;
            if (!ReadS19Text(text, put, &found)) clean = false;
            for (const S19Problem& p : found) {
                std::string where = path;
                if (p.line) {
                    where += ':';
                    where += std::to_string(p.line);
                }
                where += ": ";
                where += p.message;
                if (problems) problems->push_back({0, where});
            }
        } else {
            // Raw bytes: the region's last bytes, so that an image shorter
            // than its ROM still ends at the vectors.
            const size_t room = size_t(to) - from + 1;
            if (text.size() > room) {
                problem("a raw image of " + std::to_string(text.size()) +
                        " bytes is larger than its " + std::to_string(room) + "-byte ROM");
                return false;
            }
            const size_t at = size_t(to) + 1 - text.size();
            for (size_t i = 0; i < text.size(); ++i)
                put(uint16_t(at + i), uint8_t(text[i]));
        }
    }
    if (outside) {
        char range[48];
        std::snprintf(range, sizeof range, "%04X-%04X", from, to);
        problem(std::string("bytes outside its ROM at ") + range + " were left out");
    }
    return clean;
}

bool CHc11Board::ApplyBoard(const SBoardDescription& board, std::string_view chipName,
                            std::vector<S19Problem>* problems) {
    RemoveBoardMemory();
    unmapped.clear();
    description = board;
    boardMode = 0;
    applied = true;
    const SChipVariant* variant =
        ChipVariants::Find(chipName.empty() ? std::string_view(board.chip) : chipName);
    if (!variant) variant = &ChipVariants::Classic();
    description.chip = variant->name;
    ApplyChip(*variant);
    if (CEeprom* eeprom = cpu.Find<CEeprom>())
        eeprom->SetConfigCell(board.config.value_or(variant->configShipped));

    CIoRegisters& io = cpu.io;
    // Ports B, C and D first get back the kinds of a fresh machine, so that the
    // board of an earlier load leaves no frozen pins behind; the reset that
    // follows sets C and D from their direction registers.
    for (int n = 0; n < 8; ++n) {
        io.portB.SetPinKind(n, PinKind::Output);
        io.portC.SetPinKind(n, PinKind::Output);
        io.portD.SetPinKind(n, PinKind::Output);
    }
    cpu.mode = board.mode;
    bool clean = true;
    if (!board.romImage.empty() && variant->HasRom()) {
        // Both areas of a split ROM take one image: load it over the whole span.
        uint16_t lo = 0xFFFF, hi = 0;
        for (const SChipVariant::SArea& area : variant->rom)
            if (area.size) {
                lo = std::min<uint16_t>(lo, area.start);
                hi = std::max<uint16_t>(hi, uint16_t(area.start + area.size - 1));
            }
        clean = LoadImage(board.romImage, lo, hi, problems) && clean;
    }
    for (const SBoardMemory& m : board.memory) {
        CRamDevice* device = nullptr;
        if (m.kind == SBoardMemory::Kind::Rom) {
            auto* rom = new CRomDevice(m.from, uint16_t(m.to - m.from));
            rom->loadable = true;
            for (uint32_t a = m.from; a <= m.to; ++a)
                rom->Program(uint16_t(a), 0xFF);
            device = rom;
        } else {
            device = new CRamDevice(m.from, uint16_t(m.to - m.from));
            if (!modeRam) modeRam = device;
        }
        cpu.memory.AddDevice(device);
        boardDevices.push_back(device);
        if (!m.image.empty()) clean = LoadImage(m.image, m.from, m.to, problems) && clean;
    }
    if (board.pseudoVectors)
        WritePseudoVectors(*board.pseudoVectors,
                           [this](uint16_t a, uint8_t v) { cpu.memory.Write(a, v); });
    if (board.busPorts)
        for (int n = 0; n < 8; ++n) {
            io.portB.SetPinKind(n, PinKind::Dedicated);
            io.portC.SetPinKind(n, PinKind::Dedicated);
        }
    return clean;
}

bool CHc11Board::VectorFromImage(uint16_t at) const {
    for (const SBoardMemory& m : description.memory)
        if (!m.image.empty() && m.from <= at && at + 1 <= m.to) return true;
    if (description.romImage.empty()) return false;
    for (const CMemoryDevice* rom : cpu.eepromDevice->roms)
        if (rom->enabled && rom->start <= at && at + 1 <= rom->end) return true;
    return false;
}

void CHc11Board::SetStartAddress(uint16_t address) {
    if (!applied) return;
    // As a loader writes: a ROM or EEPROM that holds the vector takes it,
    // but for a ROM image's own vector (a monitor's), which stays.
    const uint16_t at = cpu.mode <= 1 ? 0xBFFE : 0xFFFE;
    if (VectorFromImage(at)) return;
    cpu.memory.Load(at, uint8_t(address >> 8));
    cpu.memory.Load(uint16_t(at + 1), uint8_t(address));
}
