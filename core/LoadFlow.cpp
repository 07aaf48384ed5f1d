// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/LoadFlow.h"

#include <algorithm>
#include <cstdio>

#include "periph/ChipVariants.h"
#include "program/BoardFile.h"
#include "program/HexField.h"

namespace LoadFlow {

bool HasS19Ending(const std::string& path) {
    if (path.size() < 3) return false;
    const std::string tail = path.substr(path.size() - 3);
    return tail == "s19" || tail == "S19";
}

std::optional<uint16_t> ParseHex16(const std::string& text) {
    return HexField::ReadAddress(text);
}

uint16_t StartAddressFromText(const std::string& text) {
    return ParseHex16(text).value_or(0);
}

bool IsProgramFile(const std::string& path) {
    return HasS19Ending(path) || ElfLoader::IsElfFile(path);
}

SProgramFile ReadProgram(const std::string& path) {
    SProgramFile file;
    file.path = path;
    file.elf = ElfLoader::IsElfFile(path);
    if (file.elf) file.readClean = ElfLoader::ReadFile(path, file.image, &file.problems);
    return file;
}

std::optional<uint16_t> EntryPoint(const std::string& path) {
    return ReadProgram(path).image.entry;
}

namespace {

// The program into the board as it is, then its bytes that found no memory.
bool LoadProgram(CHc11Board& board, const SProgramFile& file, std::vector<S19Problem>* problems,
                 SProgramImage* program) {
    if (program) *program = SProgramImage();
    bool result;
    if (!file.elf) {
        result = board.LoadS19File(file.path, problems);
    } else {
        if (problems) problems->insert(problems->end(), file.problems.begin(), file.problems.end());
        result = file.readClean;
        WriteImage(board, file.image);
        if (program) *program = file.image;
    }
    return UnmappedProblems(board, problems) && result;
}

}  // namespace

// A loader's writes, as for S-records: a segment aimed at the mapped EEPROM
// programs it (and one aimed at a mask ROM, the ROM).
void WriteImage(CHc11Board& board, const SProgramImage& image) {
    for (const SMemoryBlock& block : image.blocks)
        for (size_t i = 0; i < block.bytes.size(); ++i)
            board.LoadByte(uint16_t(block.address + i), block.bytes[i]);
}

bool Load(CHc11Board& board, int boardMode, uint16_t startAddress, const SProgramFile& file,
          std::vector<S19Problem>* problems, SProgramImage* program) {
    board.SetBoardMode(boardMode);
    board.SetStartAddress(startAddress);
    board.cpu.Reset();
    return LoadProgram(board, file, problems, program);
}

bool Load(CHc11Board& board, int boardMode, uint16_t startAddress, const std::string& path,
          std::vector<S19Problem>* problems, SProgramImage* program) {
    return Load(board, boardMode, startAddress, ReadProgram(path), problems, program);
}

namespace {

// The board, its start address and reset, then the program (`loadProgram`).
template <class LoadProgramFn>
bool LoadOnBoard(CHc11Board& board, const SBoardDescription& description, std::string_view chip,
                 std::optional<uint16_t> startAddress, std::vector<S19Problem>* problems,
                 const LoadProgramFn& loadProgram) {
    const int builtIn = description.path.empty() ? BoardFile::BuiltInNumber(description.name) : 0;
    bool clean = true;
    if (builtIn && chip.empty() && !description.config) {
        board.SetBoardMode(builtIn);
    } else {
        clean = board.ApplyBoard(description, chip, problems);
        if (builtIn) board.boardMode = builtIn;
    }
    if (!startAddress) startAddress = description.start;
    if (startAddress) board.SetStartAddress(*startAddress);
    board.cpu.Reset();
    clean = loadProgram() && clean;
    // No start address: the program starts where its own reset vector
    // points, as a chip does that is reset after its ROM or EEPROM was
    // programmed.
    if (!startAddress) board.cpu.Reset();
    return clean;
}

}  // namespace

bool Load(CHc11Board& board, const SBoardDescription& description, std::string_view chip,
          std::optional<uint16_t> startAddress, const SProgramFile& file,
          std::vector<S19Problem>* problems, SProgramImage* program) {
    return LoadOnBoard(board, description, chip, startAddress, problems,
                       [&] { return LoadProgram(board, file, problems, program); });
}

bool Load(CHc11Board& board, const SBoardDescription& description, std::string_view chip,
          std::optional<uint16_t> startAddress, const std::string& path,
          std::vector<S19Problem>* problems, SProgramImage* program) {
    return Load(board, description, chip, startAddress, ReadProgram(path), problems, program);
}

bool LoadImage(CHc11Board& board, const SBoardDescription& description, std::string_view chip,
               std::optional<uint16_t> startAddress, const SProgramImage& image, bool readClean,
               std::vector<S19Problem>* problems) {
    return LoadOnBoard(board, description, chip, startAddress, problems, [&] {
        WriteImage(board, image);
        return UnmappedProblems(board, problems) && readClean;
    });
}

bool UnmappedProblems(const CHc11Board& board, std::vector<S19Problem>* problems) {
    std::vector<uint16_t> addresses = board.UnmappedLoads();
    if (addresses.empty()) return true;
    std::sort(addresses.begin(), addresses.end());
    addresses.erase(std::unique(addresses.begin(), addresses.end()), addresses.end());
    const std::vector<SBoardDescription> boards = BoardFile::AllBoards();
    for (size_t i = 0; i < addresses.size();) {
        size_t j = i;
        while (j + 1 < addresses.size() && addresses[j + 1] == addresses[j] + 1)
            ++j;
        const uint16_t from = addresses[i], to = addresses[j];
        char range[16];
        if (from == to)
            std::snprintf(range, sizeof range, "%04X", from);
        else
            std::snprintf(range, sizeof range, "%04X-%04X", from, to);
        std::string message =
            std::string(range) + ": no memory there on " + board.Description().name;
        std::string holders;
        for (const SBoardDescription& b : boards)
            if (b.name != board.Description().name && BoardHolds(b, from, to))
                holders += (holders.empty() ? "" : ", ") + b.name;
        message += holders.empty() ? " (no known board has memory there)"
                                   : " (memory there on " + holders + ")";
        if (problems) problems->push_back({0, message});
        i = j + 1;
    }
    return false;
}

std::vector<SMemorySpan> BoardMemoryMap(const SBoardDescription& board) {
    std::vector<SMemorySpan> spans;
    const SChipVariant* v = ChipVariants::Find(board.chip);
    if (!v) return spans;
    const uint8_t config = uint8_t(board.config.value_or(v->configShipped) & v->configBits);
    spans.push_back({0, uint16_t(v->classic ? 0x0200 : v->ramSize - 1), "RAM", false});
    spans.push_back({0x1000, 0x103F, "registers", false});
    const SMemoryInfo& eeprom = v->eeprom;
    if (eeprom.size && (config & 0x01)) {
        const unsigned at =
            eeprom.placedByConfig ? ((config >> 4) & 0x0F) * 0x1000u + eeprom.start : eeprom.start;
        spans.push_back({uint16_t(at), uint16_t(at + eeprom.size - 1), "EEPROM", false});
    }
    if (config & 0x02)
        for (const SChipVariant::SArea& area : v->rom)
            if (area.size)
                spans.push_back({area.start, uint16_t(area.start + area.size - 1), "ROM", false});
    if (board.mode == 0) spans.push_back({0xBF00, 0xBFFF, "bootstrap ROM", false});
    if (v->classic) spans.push_back({0xFF00, 0xFFFF, "vector RAM", false});
    for (const SBoardMemory& m : board.memory)
        spans.push_back({m.from, m.to, m.kind == SBoardMemory::Kind::Rom ? "ROM" : "RAM", true});
    return spans;
}

bool BoardHolds(const SBoardDescription& board, uint16_t from, uint16_t to) {
    const std::vector<SMemorySpan> spans = BoardMemoryMap(board);
    for (uint32_t a = from; a <= to; ++a) {
        const bool held = std::any_of(spans.begin(), spans.end(), [a](const SMemorySpan& s) {
            return s.from <= a && a <= s.to;
        });
        if (!held) return false;
    }
    return true;
}

void InitialSetup(CHc11Board& board) {
    board.SetBoardMode(1);
    board.SetStartAddress(0x0000);
    board.cpu.Reset();
}

}  // namespace LoadFlow
