// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/ElfLoader.h"
#include "core/Hc11Board.h"

// Loading a program, shared by the window's open and the headless runner.
namespace LoadFlow {

// Whether the path's last three characters are "s19" or "S19".
bool HasS19Ending(const std::string& path);

// The start-address text read as hexadecimal the way formatted input reads
// "%x" (leading blanks, optional sign and 0x prefix, digits up to the first
// other character). Nothing readable, or a value outside 0..0xFFFF, gives
// nothing. (HexField::ReadAddress.)
std::optional<uint16_t> ParseHex16(const std::string& text);

// The start address the mode dialog's text stands for: 0 when unreadable.
uint16_t StartAddressFromText(const std::string& text);

// Whether the file is a program the open flow loads: an ELF executable (told
// by its magic, whatever its name) or a file named like S-records.
bool IsProgramFile(const std::string& path);

// The entry point of an ELF executable, offered as the start address; nothing
// for any other file.
std::optional<uint16_t> EntryPoint(const std::string& path);

// A program file as far as it is read before the load: an ELF executable
// whole (ElfLoader::ReadFile), so that the file is read once for its entry
// point and its load; an S-record file only by name (the load reads it).
struct SProgramFile {
    std::string path;
    bool elf = false;
    bool readClean = false;  // ElfLoader::ReadFile's result
    SProgramImage image;
    // The read's problems: a load appends them where it would have read the
    // file.
    std::vector<S19Problem> problems;
};
SProgramFile ReadProgram(const std::string& path);

// Board mode, start address, reset, then the program: an ELF executable's
// loadable segments, or the S-record file's S1 records, written through the
// memory map. Returns the loader's result; its problems are appended to
// `problems` when given. An ELF file's symbols and source lines go to
// `program` when given (an S-record file leaves it empty).
bool Load(CHc11Board& board, int boardMode, uint16_t startAddress, const std::string& path,
          std::vector<S19Problem>* problems = nullptr, SProgramImage* program = nullptr);
// The same for any board: `chip` (when not empty) stands in for the board's
// chip; with no start address the program starts where the reset vector
// points. A byte that lands where the board has no memory is a problem
// (UnmappedProblems), as is a ROM image of the board that did not load.
bool Load(CHc11Board& board, const SBoardDescription& description, std::string_view chip,
          std::optional<uint16_t> startAddress, const std::string& path,
          std::vector<S19Problem>* problems = nullptr, SProgramImage* program = nullptr);
// Both with the file read before (ReadProgram).
bool Load(CHc11Board& board, int boardMode, uint16_t startAddress, const SProgramFile& file,
          std::vector<S19Problem>* problems = nullptr, SProgramImage* program = nullptr);
bool Load(CHc11Board& board, const SBoardDescription& description, std::string_view chip,
          std::optional<uint16_t> startAddress, const SProgramFile& file,
          std::vector<S19Problem>* problems = nullptr, SProgramImage* program = nullptr);

// The same with an ELF executable's image read before (ElfLoader::ReadFile,
// which gave `readClean`), so that the file is read once.
bool LoadImage(CHc11Board& board, const SBoardDescription& description, std::string_view chip,
               std::optional<uint16_t> startAddress, const SProgramImage& image, bool readClean,
               std::vector<S19Problem>* problems = nullptr);

// The loaded bytes that no memory of the board held, one problem per range:
// "8000-80FF: no memory there on Brief Case", followed by the boards whose
// memory would hold that range. True when there were none.
bool UnmappedProblems(const CHc11Board& board, std::vector<S19Problem>* problems);
// Whether a board, as built and reset, has memory at every address of
// from..to (INIT at its reset value).
bool BoardHolds(const SBoardDescription& board, uint16_t from, uint16_t to);
// The memory of a board as built and reset (INIT at its reset value), the
// chip's own first: "RAM", "registers", "EEPROM", "ROM", "bootstrap ROM",
// "vector RAM", then the board's "RAM" and "ROM" (`external` set).
struct SMemorySpan {
    uint16_t from;
    uint16_t to;
    const char* what;
    bool external;
};
std::vector<SMemorySpan> BoardMemoryMap(const SBoardDescription& board);

// Writes the image's blocks through the memory map, byte by byte, as a
// loader does (CMemoryMap::Load: the mapped EEPROM takes them).
void WriteImage(CHc11Board& board, const SProgramImage& image);

// The machine as a new document sets it up: "Brief Case", start 0, reset.
void InitialSetup(CHc11Board& board);

}  // namespace LoadFlow
