#include "core/LoadFlow.h"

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

std::optional<uint16_t> EntryPoint(const std::string& path) {
    if (!ElfLoader::IsElfFile(path)) return std::nullopt;
    SProgramImage image;
    ElfLoader::ReadFile(path, image);
    return image.entry;
}

// A loader's writes, as for S-records: a segment aimed at the mapped EEPROM
// programs it.
void WriteImage(CHc11Board& board, const SProgramImage& image) {
    for (const SMemoryBlock& block : image.blocks)
        for (size_t i = 0; i < block.bytes.size(); ++i)
            board.cpu.memory.Load(uint16_t(block.address + i), block.bytes[i]);
}

bool Load(CHc11Board& board, int boardMode, uint16_t startAddress, const std::string& path,
          std::vector<S19Problem>* problems, SProgramImage* program) {
    return LoadAtEntry(board, boardMode, startAddress, false, path, problems, program);
}

bool LoadAtEntry(CHc11Board& board, int boardMode, uint16_t& startAddress, bool startAtEntry,
                 const std::string& path, std::vector<S19Problem>* problems,
                 SProgramImage* program) {
    if (program) *program = SProgramImage();
    const bool elf = ElfLoader::IsElfFile(path);
    SProgramImage image;
    const bool read = elf && ElfLoader::ReadFile(path, image, problems);
    if (elf && startAtEntry && image.entry) startAddress = *image.entry;
    if (!elf) {
        board.SetBoardMode(boardMode);
        board.SetStartAddress(startAddress);
        board.cpu.Reset();
        return board.LoadS19File(path, problems);
    }
    LoadImage(board, boardMode, startAddress, image);
    if (program) *program = std::move(image);
    return read;
}

void LoadImage(CHc11Board& board, int boardMode, uint16_t startAddress,
               const SProgramImage& image) {
    board.SetBoardMode(boardMode);
    board.SetStartAddress(startAddress);
    board.cpu.Reset();
    WriteImage(board, image);
}

void InitialSetup(CHc11Board& board) {
    board.SetBoardMode(1);
    board.SetStartAddress(0x0000);
    board.cpu.Reset();
}

}  // namespace LoadFlow
