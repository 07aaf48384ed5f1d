// SPDX-License-Identifier: GPL-3.0-or-later
// Loads, stores, transfers, stack, bit instructions and the bus accesses of
// the read-modify-write forms.

#include <vector>

#include "RegisterCase.h"
#include "core/MemoryDevice.h"

namespace {

using namespace Ccr;

TEST(DataMovement, TransfersExchangesAndIndexSteps) {
    CheckCases({
        {"TAB zero keeps C",
         {0x16},
         {0x00, 0x55, 0, 0, 0x1F0, N | V | C},
         {0, 0, 0, 0, 0x1F0, Z | C}},
        {"TBA negative", {0x17}, {0x00, 0x80, 0, 0, 0x1F0, Z}, {0x80, 0x80, 0, 0, 0x1F0, N}},
        {"TPA", {0x07}, {0x00, 0, 0, 0, 0x1F0, 0xD5}, {0xD5, 0, 0, 0, 0x1F0, 0xD5}},
        {"TSX wraps", {0x30}, {0, 0, 0x1234, 0, 0xFFFF, 0}, {0, 0, 0x0000, 0, 0xFFFF, 0}},
        {"TXS wraps", {0x35}, {0, 0, 0x0000, 0, 0x1F0, 0}, {0, 0, 0x0000, 0, 0xFFFF, 0}},
        {"TSY", {0x18, 0x30}, {0, 0, 0, 0, 0x01F0, 0}, {0, 0, 0, 0x01F1, 0x01F0, 0}},
        {"TYS", {0x18, 0x35}, {0, 0, 0, 0x0200, 0x1F0, 0}, {0, 0, 0, 0x0200, 0x01FF, 0}},
        {"XGDX", {0x8F}, {0x12, 0x34, 0xABCD, 0, 0x1F0, 0}, {0xAB, 0xCD, 0x1234, 0, 0x1F0, 0}},
        {"XGDY",
         {0x18, 0x8F},
         {0x12, 0x34, 0, 0xABCD, 0x1F0, 0},
         {0xAB, 0xCD, 0, 0x1234, 0x1F0, 0}},
        {"INX wraps, Z only",
         {0x08},
         {0, 0, 0xFFFF, 0, 0x1F0, N | V | C},
         {0, 0, 0, 0, 0x1F0, N | Z | V | C}},
        {"DEX to zero", {0x09}, {0, 0, 0x0001, 0, 0x1F0, 0}, {0, 0, 0, 0, 0x1F0, Z}},
        {"DEX clears Z", {0x09}, {0, 0, 0x0000, 0, 0x1F0, Z}, {0, 0, 0xFFFF, 0, 0x1F0, 0}},
        {"INY", {0x18, 0x08}, {0, 0, 0, 0x7FFF, 0x1F0, Z}, {0, 0, 0, 0x8000, 0x1F0, 0}},
        {"DEY", {0x18, 0x09}, {0, 0, 0, 0x0001, 0x1F0, 0}, {0, 0, 0, 0x0000, 0x1F0, Z}},
        {"INS wraps", {0x31}, {0, 0, 0, 0, 0xFFFF, 0}, {0, 0, 0, 0, 0x0000, 0}},
        {"DES", {0x34}, {0, 0, 0, 0, 0x0000, Z}, {0, 0, 0, 0, 0xFFFF, Z}},
        {"LDAA clears V keeps C",
         {0x86, 0x80},
         {0, 0, 0, 0, 0x1F0, V | C},
         {0x80, 0, 0, 0, 0x1F0, N | C}},
        {"LDD", {0xCC, 0x12, 0xAB}, {0, 0, 0, 0, 0x1F0, Z}, {0x12, 0xAB, 0, 0, 0x1F0, 0}},
        {"LDX zero", {0xCE, 0x00, 0x00}, {0, 0, 0x5555, 0, 0x1F0, N}, {0, 0, 0, 0, 0x1F0, Z}},
        {"LDY", {0x18, 0xCE, 0x80, 0x01}, {0, 0, 0, 0, 0x1F0, 0}, {0, 0, 0, 0x8001, 0x1F0, N}},
        {"LDS", {0x8E, 0x00, 0xFF}, {0, 0, 0, 0, 0x1F0, V}, {0, 0, 0, 0, 0x00FF, 0}},
    });
}

// TAP can clear X but never set it; clearing it is remembered for RTI.
TEST(DataMovement, TapAndTheXBit) {
    Machine m(Machine::Setup::VectorStubs);
    ASSERT_TRUE(m.cpu.CCR & X);
    m.cpu.A = 0x00;
    m.Poke(Machine::kCode, {0x06, 0x86, 0xFF, 0x06});  // TAP; LDAA #FF; TAP
    m.cpu.PC = Machine::kCode;
    EXPECT_EQ(m.StepCycles(), 2u);
    EXPECT_EQ(m.cpu.CCR, 0x00);
    EXPECT_TRUE(m.cpu.xBitCleared);
    m.cpu.Step();
    m.cpu.Step();
    EXPECT_EQ(m.cpu.CCR, 0xBF);

    Machine keep(Machine::Setup::VectorStubs);
    keep.cpu.A = 0xD0;  // X stays set
    keep.Run({0x06});
    EXPECT_EQ(keep.cpu.CCR, 0xD0);
    EXPECT_FALSE(keep.cpu.xBitCleared);
}

TEST(DataMovement, StackPushAndPull) {
    Machine m(Machine::Setup::VectorStubs);
    m.cpu.SP = 0x00FF;
    m.cpu.X = 0x1234;
    m.Poke(Machine::kCode, {0x3C, 0xCE, 0x00, 0x00, 0x38});  // PSHX; LDX #0; PULX
    m.cpu.PC = Machine::kCode;
    m.cpu.Step();
    EXPECT_EQ(m.Peek(0x00FF), 0x34);
    EXPECT_EQ(m.Peek(0x00FE), 0x12);
    EXPECT_EQ(m.cpu.SP, 0x00FD);
    m.cpu.Step();
    m.cpu.Step();
    EXPECT_EQ(m.cpu.X, 0x1234);
    EXPECT_EQ(m.cpu.SP, 0x00FF);

    // A push at 0x0000 wraps SP to 0xFFFF; the pull reads 0x0000 again.
    Machine w(Machine::Setup::VectorStubs);
    w.cpu.SP = 0x0000;
    w.cpu.A = 0x5A;
    w.Poke(Machine::kCode, {0x36, 0x33});  // PSHA; PULB
    w.cpu.PC = Machine::kCode;
    w.cpu.Step();
    EXPECT_EQ(w.Peek(0x0000), 0x5A);
    EXPECT_EQ(w.cpu.SP, 0xFFFF);
    w.cpu.Step();
    EXPECT_EQ(w.cpu.B, 0x5A);
    EXPECT_EQ(w.cpu.SP, 0x0000);
}

TEST(DataMovement, OperandAddressesWrapAndUseTheRightIndex) {
    {  // LDD extended at 0xFFFF reads 0xFFFF and then 0x0000.
        Machine m(Machine::Setup::VectorStubs);
        m.Poke(0xFFFF, {0x9A});
        m.Poke(0x0000, {0xBC});
        EXPECT_EQ(m.Run({0xFC, 0xFF, 0xFF}), 5u);
        EXPECT_EQ(m.cpu.D(), 0x9ABC);
    }
    {  // A direct word at 0xFF reads 0x00FF and 0x0100.
        Machine m(Machine::Setup::VectorStubs);
        m.Poke(0x00FF, {0x12, 0x34});
        m.Run({0xDE, 0xFF});
        EXPECT_EQ(m.cpu.X, 0x1234);
    }
    {  // The index offset is unsigned and the sum wraps.
        Machine m(Machine::Setup::VectorStubs);
        m.cpu.X = 0x9000;
        m.Poke(0x9080, {0x77});
        m.Run({0xA6, 0x80});
        EXPECT_EQ(m.cpu.A, 0x77);
        Machine w(Machine::Setup::VectorStubs);
        w.cpu.Y = 0xFFF0;
        w.Poke(0x0010, {0x66});
        w.Run({0x18, 0xE6, 0x20});
        EXPECT_EQ(w.cpu.B, 0x66);
    }
    {  // STY indexed by X (page 3) and LDX indexed by Y (page 4).
        Machine m(Machine::Setup::VectorStubs);
        m.cpu.X = 0x9000;
        m.cpu.Y = 0xBEEF;
        EXPECT_EQ(m.Run({0x1A, 0xEF, 0x10}), 6u);
        EXPECT_EQ(m.Peek16(0x9010), 0xBEEF);
        EXPECT_TRUE(m.cpu.CCR & N);
        m.cpu.Y = 0x9010;
        EXPECT_EQ(m.Run({0xCD, 0xEE, 0x00}), 6u);
        EXPECT_EQ(m.cpu.X, 0xBEEF);
    }
    {  // An instruction at 0xFFFF fetches its operand from 0x0000.
        Machine m(Machine::Setup::VectorStubs);
        m.Poke(0xFFFF, {0x86});
        m.Poke(0x0000, {0x42});
        m.cpu.PC = 0xFFFF;
        EXPECT_EQ(m.StepCycles(), 2u);
        EXPECT_EQ(m.cpu.A, 0x42);
        EXPECT_EQ(m.cpu.PC, 0x0001);
    }
    {  // Stores set N and Z from the value; STD writes high byte first.
        Machine m(Machine::Setup::VectorStubs);
        m.cpu.SetD(0x12AB);
        m.cpu.CCR = Z | V | C;
        m.Run({0xDD, 0x40});
        EXPECT_EQ(m.Peek16(0x0040), 0x12AB);
        EXPECT_EQ(m.cpu.CCR, C);
    }
}

TEST(DataMovement, BitSetClearAndBranch) {
    struct BitCase {
        const char* what;
        std::vector<uint8_t> code;  // run at 0x8000, M at 0x0040 or X/Y + 0x10
        uint8_t m, wantM;
        uint8_t wantCcr;
        uint16_t wantPc;
    };
    const BitCase cases[] = {
        {"BCLR 80 on 80", {0x15, 0x40, 0x80}, 0x80, 0x00, Z | C, 0x8003},
        {"BSET 80 on 00", {0x14, 0x40, 0x80}, 0x00, 0x80, N | C, 0x8003},
        {"BSET X", {0x1C, 0x10, 0x01}, 0x10, 0x11, C, 0x8003},
        {"BCLR Y", {0x18, 0x1D, 0x10, 0xFF}, 0x10, 0x00, Z | C, 0x8004},
        {"BRSET mask 0 branches", {0x12, 0x40, 0x00, 0x10}, 0x00, 0x00, V | C, 0x8014},
        {"BRSET all set", {0x12, 0x40, 0x81, 0x10}, 0x83, 0x83, V | C, 0x8014},
        {"BRSET one clear", {0x12, 0x40, 0x81, 0x10}, 0x80, 0x80, V | C, 0x8004},
        {"BRCLR FF on 00", {0x13, 0x40, 0xFF, 0xF0}, 0x00, 0x00, V | C, 0x7FF4},
        {"BRCLR FF on 01", {0x13, 0x40, 0xFF, 0xF0}, 0x01, 0x01, V | C, 0x8004},
        {"BRSET Y back", {0x18, 0x1E, 0x10, 0x01, 0xFB}, 0x01, 0x01, V | C, 0x8000},
        {"BRCLR X", {0x1F, 0x10, 0x02, 0x02}, 0x01, 0x01, V | C, 0x8006},
    };
    for (const BitCase& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m(Machine::Setup::VectorStubs);
        m.cpu.X = 0x9000;
        m.cpu.Y = 0x9000;
        m.cpu.CCR = V | C;
        const uint16_t at =
            c.code[0] == 0x12 || c.code[0] == 0x13 || c.code[0] == 0x14 || c.code[0] == 0x15
                ? 0x0040
                : 0x9010;
        m.Poke(at, {c.m});
        m.Run(c.code);
        EXPECT_EQ(m.Peek(at), c.wantM);
        EXPECT_EQ(m.cpu.CCR, c.wantCcr);
        EXPECT_EQ(m.cpu.PC, c.wantPc);
    }
}

// A device that records every bus access, to see what an instruction reads
// and writes.
class CRecordingDevice : public CMemoryDevice {
public:
    struct Access {
        bool write;
        uint16_t address;
        uint8_t value;
        bool operator==(const Access&) const = default;
    };
    CRecordingDevice(uint16_t start, uint16_t span)
        : CMemoryDevice(start, span), bytes(span + 1u, 0) {}
    uint8_t Read(uint16_t address) override {
        const uint8_t v = bytes[address - start];
        log.push_back({false, address, v});
        return v;
    }
    uint8_t View(uint16_t address) const override { return bytes[address - start]; }
    void Write(uint16_t address, uint8_t value) override {
        bytes[address - start] = value;
        log.push_back({true, address, value});
    }
    std::vector<uint8_t> bytes;
    std::vector<Access> log;
};

TEST(DataMovement, ReadModifyWriteAccessesTheOperandOnce) {
    using A = CRecordingDevice::Access;
    struct AccessCase {
        const char* what;
        std::vector<uint8_t> code;
        std::vector<A> accesses;
    };
    const AccessCase cases[] = {
        {"INC ext", {0x7C, 0x40, 0x10}, {{false, 0x4010, 0x7F}, {true, 0x4010, 0x80}}},
        {"ASR ind,Y", {0x18, 0x67, 0x10}, {{false, 0x4010, 0x7F}, {true, 0x4010, 0x3F}}},
        {"TST ext reads only", {0x7D, 0x40, 0x10}, {{false, 0x4010, 0x7F}}},
        {"CLR ext writes only", {0x7F, 0x40, 0x10}, {{true, 0x4010, 0x00}}},
        {"BSET ind,X", {0x1C, 0x10, 0x80}, {{false, 0x4010, 0x7F}, {true, 0x4010, 0xFF}}},
        {"STAA ext", {0xB7, 0x40, 0x10}, {{true, 0x4010, 0x11}}},
        {"LDAA ext", {0xB6, 0x40, 0x10}, {{false, 0x4010, 0x7F}}},
    };
    for (const AccessCase& c : cases) {
        SCOPED_TRACE(c.what);
        Machine m(Machine::Setup::VectorStubs);
        auto* device = new CRecordingDevice(0x4000, 0xFF);
        m.cpu.memory.AddDevice(device);  // the map owns it
        device->bytes[0x10] = 0x7F;
        m.cpu.X = 0x4000;
        m.cpu.Y = 0x4000;
        m.cpu.A = 0x11;
        m.Run(c.code);
        EXPECT_EQ(device->log, c.accesses);
    }
}

// A branch that is not taken spends its offset cycle without reading it.
TEST(DataMovement, UntakenBranchesDoNotReadTheirOffset) {
    using A = CRecordingDevice::Access;
    Machine m(Machine::Setup::VectorStubs);
    auto* device = new CRecordingDevice(0x4000, 0xFF);
    m.cpu.memory.AddDevice(device);
    device->bytes = std::vector<uint8_t>(256, 0);
    const uint8_t code[] = {0x27, 0x10, 0x13, 0x40, 0xFF, 0x20};  // BEQ; BRCLR *40,#FF
    for (std::size_t i = 0; i < sizeof code; ++i)
        device->bytes[i] = code[i];
    m.cpu.CCR = 0;  // Z clear: BEQ not taken
    m.cpu.PC = 0x4000;
    EXPECT_EQ(m.StepCycles(), 3u);
    EXPECT_EQ(m.cpu.PC, 0x4002);
    EXPECT_EQ(device->log, (std::vector<A>{{false, 0x4000, 0x27}}));
    device->log.clear();
    m.cpu.memory.Write(0x0040, 0xFF);
    m.cpu.CCR = 0;
    EXPECT_EQ(m.StepCycles(), 6u);  // M = FF: BRCLR not taken
    EXPECT_EQ(m.cpu.PC, 0x4006);
    EXPECT_EQ(
        device->log,
        (std::vector<A>{{false, 0x4002, 0x13}, {false, 0x4003, 0x40}, {false, 0x4004, 0xFF}}));
}

}  // namespace
