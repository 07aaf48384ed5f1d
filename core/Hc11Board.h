// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Hc11Cpu.h"
#include "periph/ChipVariants.h"
#include "program/BoardDescription.h"
#include "program/LoadProblem.h"

class CMemoryDevice;
class CRamDevice;

// The target board around the processor: its chip variant, the processor
// mode, the board's memory and where the start address goes, all from a
// board description (program/BoardFile.h); the three built-in boards are
// board files compiled in.
class CHc11Board {
public:
    // A board around a chip of that description.
    explicit CHc11Board(const SChipDescription& chip = Chips::kStandard) : cpu(chip) {}
    ~CHc11Board();
    CHc11Board(const CHc11Board&) = delete;
    CHc11Board& operator=(const CHc11Board&) = delete;

    // 1 "Brief Case", 2 "Rug Warrior Bootstrap", 3 "Rug Warrior Expanded":
    // the built-in board of that number, with CONFIG from configSetting.
    // Does not reset; the caller sets the start address and then resets.
    void SetBoardMode(int newBoardMode);
    // Any board: the chip (`chip` when not empty, else the board's), its
    // memories and registers, the mode, CONFIG, the board's memory with its
    // ROM images, the pseudo-vectors. Does not reset. False when a ROM image
    // did not load cleanly (its problems appended to `problems`); the board
    // is applied all the same.
    bool ApplyBoard(const SBoardDescription& board, std::string_view chip = {},
                    std::vector<S19Problem>* problems = nullptr);
    // Writes the start address as the reset vector of the board's mode
    // (0xFFFE, or 0xBFFE in bootstrap and test mode, where the bootstrap
    // ROM's own vector may shadow it), as a program loader writes: into the
    // mask ROM or EEPROM where the vector lies there. A vector that a ROM
    // image of the board holds (a monitor's) is left as it is.
    void SetStartAddress(uint16_t address);

    // The board and chip applied last (the built-in "Brief Case" before any).
    const SBoardDescription& Description() const { return description; }
    const SChipVariant& Chip() const { return *chip; }

    // Writes the data of every S1 record through the memory map. True when the
    // file was read and every record was well formed with a matching checksum.
    // A record with a checksum mismatch is still written; a malformed record
    // (bad hex digit, count past the end of the line) is not written at all.
    // Only a regular file of at most 16 MiB is read (see InputFile); a file
    // without any S1 record is a failed load ("no S1 data records").
    bool LoadS19File(const std::string& path, std::vector<S19Problem>* problems = nullptr);
    // The same for text already in memory. CR, LF and CR LF all end a line.
    bool LoadS19Text(std::string_view text, std::vector<S19Problem>* problems = nullptr);
    // The records' bytes handed to `put` instead of the memory map.
    static bool ReadS19Text(std::string_view text,
                            const std::function<void(uint16_t, uint8_t)>& put,
                            std::vector<S19Problem>* problems);
    // A program loader's byte: through the memory map's Load, noting an
    // address that no memory decodes (UnmappedLoads).
    void LoadByte(uint16_t address, uint8_t value) {
        NoteLoad(address);
        cpu.memory.Load(address, value);
    }
    void NoteLoad(uint16_t address) {
        if (!cpu.memory.FindDevice(address)) unmapped.push_back(address);
    }
    // The addresses loaded since the board was applied that no memory held,
    // in load order (with repeats).
    const std::vector<uint16_t>& UnmappedLoads() const { return unmapped; }

    // The CONFIG byte each built-in board's chip has in its EEPROM (index
    // 0..2 for board modes 1..3); SetBoardMode puts it there.
    std::array<uint8_t, 3> configSetting{0x0C, 0x0C, 0x0C};

    int boardMode = 0;              // 1..3 for a built-in board, else 0
    CRamDevice* modeRam = nullptr;  // the board's first RAM region, if any
    CHc11Cpu cpu;

private:
    void ApplyChip(const SChipVariant& variant);
    bool LoadImage(const std::string& path, uint16_t from, uint16_t to,
                   std::vector<S19Problem>* problems);
    void RemoveBoardMemory();
    bool VectorFromImage(uint16_t at) const;

    SBoardDescription description;
    const SChipVariant* chip = &ChipVariants::Classic();
    bool applied = false;
    std::vector<uint16_t> unmapped;
    // What the board put into the memory map (its regions and the mask ROM).
    std::vector<CMemoryDevice*> boardDevices;
};

// The names of the three boards, index 0..2 for board modes 1..3.
inline constexpr const char* kBoardNames[3] = {"Brief Case", "Rug Warrior Bootstrap",
                                               "Rug Warrior Expanded"};
