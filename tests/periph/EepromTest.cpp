// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "PeriphHelpers.h"
#include "support/Machine.h"
#include "periph/Eeprom.h"

namespace {

constexpr unsigned BPROT = 0x35, PPROG = 0x3B;

// A machine of the given board whose chip has `config` in its EEPROM.
struct EepromMachine : Machine {
    explicit EepromMachine(uint8_t config, int boardMode = 1) {
        board.configSetting[size_t(boardMode - 1)] = config;
        board.SetBoardMode(boardMode);
        board.SetStartAddress(0x0000);
        cpu.Reset();
    }
    uint8_t At(uint16_t a) { return cpu.memory.Read(a); }
    // The manual's sequence: EELAT, the write, EELAT with EPGM, `cycles` of
    // programming voltage, PPROG cleared.
    void Program(uint8_t mode, uint16_t address, uint8_t value, uint32_t cycles) {
        Put(PPROG, uint8_t(mode | 0x02));
        cpu.memory.Write(address, value);
        Put(PPROG, uint8_t(mode | 0x03));
        cpu.cycleCount += cycles;
        Put(PPROG, 0x00);
    }
};

TEST(Eeprom, EeonMapsTheArrayOverBoardRam) {
    EepromMachine off(0x0C, 3);  // Rug Warrior Expanded: board RAM at 0x8000-0xFFFF
    off.cpu.memory.Write(0xB600, 0x12);
    EXPECT_EQ(off.At(0xB600), 0x12);
    EXPECT_EQ(off.Get(Reg::CONFIG), 0x0C);

    EepromMachine on(0x0D, 3);
    EXPECT_EQ(on.Get(Reg::CONFIG), 0x0D);
    on.cpu.memory.Write(0xB600, 0x12);  // not a programming write: ignored
    EXPECT_EQ(on.At(0xB600), 0xFF);
    EXPECT_EQ(on.At(0xB7FF), 0xFF);
    EXPECT_EQ(on.At(0xB5FF), 0x00);  // board RAM around it
    EXPECT_EQ(on.At(0xB800), 0x00);
}

TEST(Eeprom, ProgrammingTakesTenMillisecondsAndOnlyClearsBits) {
    EepromMachine m(0x0D);
    m.Put(BPROT, 0x00);
    // Switched off one cycle early: nothing changes.
    m.Program(0x00, 0xB610, 0x5A, CEeprom::kProgramCycles - 1);
    EXPECT_EQ(m.At(0xB610), 0xFF);
    m.Program(0x00, 0xB610, 0x5A, CEeprom::kProgramCycles);
    EXPECT_EQ(m.At(0xB610), 0x5A);
    m.Program(0x00, 0xB610, 0xF0, CEeprom::kProgramCycles);
    EXPECT_EQ(m.At(0xB610), 0x50);  // 1s only become 0s
    // While EELAT is set the array is not read: the latched data is.
    m.Put(PPROG, 0x02);
    m.cpu.memory.Write(0xB611, 0x33);
    EXPECT_EQ(m.At(0xB610), 0x33);
    m.Put(PPROG, 0x00);
    EXPECT_EQ(m.At(0xB610), 0x50);
    EXPECT_EQ(m.At(0xB611), 0xFF);
    // EPGM cannot come on in the same write as EELAT.
    m.Put(PPROG, 0x03);
    EXPECT_EQ(m.Get(PPROG), 0x02);
    m.Put(PPROG, 0x00);
}

TEST(Eeprom, EraseByteRowAndBulk) {
    EepromMachine m(0x0D);
    m.Put(BPROT, 0x00);
    for (uint16_t a : {0xB600, 0xB601, 0xB60F, 0xB610, 0xB7FF})
        m.Program(0x00, a, 0x00, CEeprom::kProgramCycles);
    m.Program(0x14, 0xB601, 0xFF, CEeprom::kProgramCycles);  // BYTE, ERASE
    EXPECT_EQ(m.At(0xB600), 0x00);
    EXPECT_EQ(m.At(0xB601), 0xFF);
    m.Program(0x0C, 0xB605, 0xFF, CEeprom::kProgramCycles);  // ROW, ERASE: B600-B60F
    EXPECT_EQ(m.At(0xB600), 0xFF);
    EXPECT_EQ(m.At(0xB60F), 0xFF);
    EXPECT_EQ(m.At(0xB610), 0x00);
    m.Program(0x04, 0xB600, 0xFF, CEeprom::kProgramCycles);  // bulk
    EXPECT_EQ(m.At(0xB610), 0xFF);
    EXPECT_EQ(m.At(0xB7FF), 0xFF);
}

TEST(Eeprom, BprotProtectsItsBlocks) {
    struct Case {
        uint8_t bprot;
        uint16_t address;
        bool programmed;
    };
    const Case cases[] = {
        {0x01, 0xB61F, false}, {0x01, 0xB620, true},  {0x02, 0xB620, false},
        {0x02, 0xB6DF, false}, {0x04, 0xB6E0, false}, {0x04, 0xB7BF, false},
        {0x08, 0xB7C0, false}, {0x07, 0xB7FF, true},  {0x1F, 0xB700, false},
    };
    for (const Case& c : cases) {
        EepromMachine m(0x0D);
        m.Put(BPROT, c.bprot);
        m.Program(0x00, c.address, 0x00, CEeprom::kProgramCycles);
        EXPECT_EQ(m.At(c.address), c.programmed ? 0x00 : 0xFF)
            << std::hex << int(c.bprot) << " " << c.address;
    }
}

TEST(Eeprom, ContentsOutliveResetsAndLoads) {
    EepromMachine m(0x0D);
    m.Put(BPROT, 0x00);
    m.Program(0x00, 0xB700, 0x42, CEeprom::kProgramCycles);
    m.cpu.Reset();
    EXPECT_EQ(m.At(0xB700), 0x42);
    // A load of S-records into the enabled EEPROM programs it as a
    // programmer tool would, whatever was there and whatever BPROT says.
    const std::string path = ::testing::TempDir() + "/eeprom_load.s19";
    {
        std::ofstream f(path);
        f << "S107B70000FF0F3102\n";  // B700: 00 FF 0F 31
    }
    ASSERT_TRUE(LoadFlow::Load(m.board, 1, 0x0000, path));
    EXPECT_EQ(m.At(0xB700), 0x00);
    EXPECT_EQ(m.At(0xB701), 0xFF);
    EXPECT_EQ(m.At(0xB702), 0x0F);
    EXPECT_EQ(m.At(0xB703), 0x31);
    std::remove(path.c_str());
}

// A program linked into the EEPROM is programmed into it by the loader, from
// S-records and from an ELF executable's segment alike, and runs from there.
TEST(Eeprom, LoadedProgramsRunFromTheEeprom) {
    for (const char* ending : {".s19", ".elf"}) {
        EepromMachine m(0x0D);
        const std::string path = std::string(VELMORA_ELF_DIR) + "/elf_eeprom" + ending;
        ASSERT_TRUE(LoadFlow::Load(m.board, 1, 0x0000, path)) << ending;
        EXPECT_EQ(m.At(0xB600), 0xB6) << ending;  // LDAA extended
        m.cpu.PC = 0xB600;
        for (int i = 0; i < 3; ++i)
            m.cpu.Step();
        EXPECT_EQ(m.cpu.PC, 0xB606) << ending;  // done: BRA *
        EXPECT_EQ(m.cpu.A, 0x5A) << ending;
        EXPECT_EQ(m.cpu.B, 0xA5) << ending;
    }
}

// CONFIG: in the normal modes only the programming sequence changes it, for
// the next reset; in the special modes a write changes it at once.
TEST(Eeprom, ConfigByMode) {
    EepromMachine normal(0x0D, 1);
    normal.Put(Reg::CONFIG, 0x0C);
    EXPECT_EQ(normal.Get(Reg::CONFIG), 0x0D);
    normal.Put(BPROT, 0x00);
    normal.Program(0x00, 0x103F, 0x0C, CEeprom::kProgramCycles);
    EXPECT_EQ(normal.Get(Reg::CONFIG), 0x0D);
    EXPECT_EQ(normal.At(0xB600), 0xFF);  // still mapped until the reset
    normal.cpu.Reset();
    EXPECT_EQ(normal.Get(Reg::CONFIG), 0x0C);
    EXPECT_EQ(normal.At(0xB600), 0x00);  // unmapped: Brief Case has no RAM there
    // Setting a bit takes an erase first; PTCON protects CONFIG.
    normal.Put(BPROT, 0x00);
    normal.Program(0x14, 0x103F, 0xFF, CEeprom::kProgramCycles);
    normal.Program(0x00, 0x103F, 0x0D, CEeprom::kProgramCycles);
    normal.Put(BPROT, 0x10);
    normal.Program(0x00, 0x103F, 0x09, CEeprom::kProgramCycles);
    normal.cpu.Reset();
    EXPECT_EQ(normal.Get(Reg::CONFIG), 0x0D);

    EepromMachine special(0x0C, 2);  // Rug Warrior Bootstrap: bootstrap mode
    special.Put(Reg::CONFIG, 0x0D);
    EXPECT_EQ(special.Get(Reg::CONFIG), 0x0D);
    EXPECT_EQ(special.At(0xB600), 0xFF);
    special.cpu.Reset();  // the EEPROM byte was not programmed
    EXPECT_EQ(special.Get(Reg::CONFIG), 0x0C);
}

}  // namespace
