#pragma once

#include <array>
#include <string>
#include <string_view>
#include <vector>

#include "core/Hc11Cpu.h"
#include "program/LoadProblem.h"

class CRamDevice;

// The target board around the processor: the processor mode, the board's extra
// RAM and where the start address goes.
class CHc11Board {
public:
    // A board around a chip of that description.
    explicit CHc11Board(const SChipDescription& chip = Chips::kStandard) : cpu(chip) {}
    ~CHc11Board();
    CHc11Board(const CHc11Board&) = delete;
    CHc11Board& operator=(const CHc11Board&) = delete;

    // 1 "Brief Case", 2 "Rug Warrior Bootstrap", 3 "Rug Warrior Expanded".
    // Does not reset; the caller sets the start address and then resets.
    void SetBoardMode(int newBoardMode);
    void SetStartAddress(uint16_t address);

    // Writes the data of every S1 record through the memory map. True when the
    // file was read and every record was well formed with a matching checksum.
    // A record with a checksum mismatch is still written; a malformed record
    // (bad hex digit, count past the end of the line) is not written at all.
    // Only a regular file of at most 16 MiB is read (see InputFile); a file
    // without any S1 record is a failed load ("no S1 data records").
    bool LoadS19File(const std::string& path, std::vector<S19Problem>* problems = nullptr);
    // The same for text already in memory. CR, LF and CR LF all end a line.
    bool LoadS19Text(std::string_view text, std::vector<S19Problem>* problems = nullptr);

    // The CONFIG byte each board's chip has in its EEPROM (index 0..2 for
    // board modes 1..3); SetBoardMode puts it there.
    std::array<uint8_t, 3> configSetting{0x0C, 0x0C, 0x0C};

    int boardMode = 0;
    CRamDevice* modeRam = nullptr;
    CHc11Cpu cpu;
};

// The names of the three boards, index 0..2 for board modes 1..3.
inline constexpr const char* kBoardNames[3] = {"Brief Case", "Rug Warrior Bootstrap",
                                               "Rug Warrior Expanded"};
