#pragma once

#include <optional>
#include <string>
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

// Board mode, start address, reset, then the program: an ELF executable's
// loadable segments, or the S-record file's S1 records, written through the
// memory map. Returns the loader's result; its problems are appended to
// `problems` when given. An ELF file's symbols and source lines go to
// `program` when given (an S-record file leaves it empty).
bool Load(CHc11Board& board, int boardMode, uint16_t startAddress, const std::string& path,
          std::vector<S19Problem>* problems = nullptr, SProgramImage* program = nullptr);

// Load, reading the file once: with `startAtEntry`, an ELF executable with
// an entry point starts there, and `startAddress` becomes it.
bool LoadAtEntry(CHc11Board& board, int boardMode, uint16_t& startAddress, bool startAtEntry,
                 const std::string& path, std::vector<S19Problem>* problems = nullptr,
                 SProgramImage* program = nullptr);

// Board mode, start address, reset, then an image read before (an ELF
// executable's), as Load does.
void LoadImage(CHc11Board& board, int boardMode, uint16_t startAddress, const SProgramImage& image);

// Writes the image's blocks through the memory map, byte by byte, as a
// loader does (CMemoryMap::Load: the mapped EEPROM takes them).
void WriteImage(CHc11Board& board, const SProgramImage& image);

// The machine as a new document sets it up: "Brief Case", start 0, reset.
void InitialSetup(CHc11Board& board);

}  // namespace LoadFlow
