#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "MachineFixture.h"

namespace {

// The run address of a label in a GNU listing of a program linked at 0x8000:
// the address field of the label's line, or of the next line that has one
// when the label stands alone.
uint16_t LabelAddress(const std::string& listing, const std::string& label) {
    std::ifstream in(listing);
    std::string line;
    bool pending = false;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        int number;
        std::string offset;
        const bool hasFields = bool(fields >> number >> offset);
        const bool hasAddress =
            hasFields && offset.size() == 4 &&
            offset.find_first_not_of("0123456789abcdefABCDEF") == std::string::npos;
        if (!pending && line.find(label + ":") != std::string::npos) pending = true;
        if (pending && hasAddress) return uint16_t(0x8000 + std::stoi(offset, nullptr, 16));
    }
    ADD_FAILURE() << "no label " << label << " in " << listing;
    return 0;
}

TEST(ProgramRun, TimerInterruptSwiAndIllegalOpcode) {
    const std::string base = std::string(VELMORA_PROGRAM_DIR) + "/core_interrupts";
    Machine m;
    ASSERT_TRUE(LoadFlow::Load(m.board, 3, 0x8000, base + ".s19"));
    const uint16_t done = LabelAddress(base + ".lst", "done");
    int steps = 0;
    while (m.cpu.PC != done && steps < 200000) {
        m.cpu.Step();
        ++steps;
    }
    ASSERT_EQ(m.cpu.PC, done);
    EXPECT_EQ(m.cpu.memory.Read(0x0100), 2);  // two overflows counted
    EXPECT_EQ(m.cpu.memory.Read(0x0101), 1);  // one SWI
    EXPECT_EQ(m.cpu.memory.Read(0x0102), 0x5A);
    EXPECT_EQ(m.cpu.SP, 0x01FF);  // every frame was pulled again
    // The second overflow comes 2 x 65536 cycles after reset, give or take
    // the instructions around it.
    EXPECT_GT(m.cpu.cycleCount, 2u * 65536u);
    EXPECT_LT(m.cpu.cycleCount, 2u * 65536u + 200u);
}

}  // namespace
