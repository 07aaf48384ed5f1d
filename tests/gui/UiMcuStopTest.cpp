// SPDX-License-Identifier: GPL-3.0-or-later
// Leaving STOP through the CPU register window: after PC (or CCR) is changed
// with "Modify" while STOP holds the processor, steps run normally again,
// with the timer going and interrupts sampled, and each one is quick.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <chrono>

#include "tests/gui/UiHelpers.h"
#include "ui/McuDialog.h"
#include "ui/ValueEntryDialog.h"

namespace {

class McuStop : public ::testing::Test {
protected:
    uitest::Machine m;
    CMcuDialog mcu{m.gate};

    // "Modify" on a row with a hexadecimal value.
    void Modify(int row, const char* hex) {
        mcu.Table()->setCurrentItem(mcu.Table()->topLevelItem(row));
        uitest::OnNextModal([=](QWidget* w) {
            auto* d = qobject_cast<CValueEntryDialog*>(w);
            ASSERT_NE(d, nullptr);
            d->Edit()->setText(QLatin1String(hex));
            d->OkButton()->click();
        });
        mcu.ModifyButton()->click();
    }
    uint16_t Tcnt() { return uint16_t(m.cpu.memory.Read(0x100E) << 8 | m.cpu.memory.Read(0x100F)); }
};

TEST_F(McuStop, APcEditLeavesTheStopInTheRegisterBlock) {
    m.board.SetBoardMode(3);
    m.board.SetStartAddress(0x8000);
    m.cpu.Reset();
    // LDAA #$CF; STAA $1016; CLRA; TAP; JMP $1016; at 8100 BRA *, IRQ to 8200.
    const uint8_t code[] = {0x86, 0xCF, 0xB7, 0x10, 0x16, 0x4F, 0x06, 0x7E, 0x10, 0x16};
    for (size_t i = 0; i < sizeof code; ++i)
        m.cpu.memory.Write(uint16_t(0x8000 + i), code[i]);
    m.cpu.memory.Write(0x8100, 0x20);
    m.cpu.memory.Write(0x8101, 0xFE);
    m.cpu.memory.Write(0xFFF2, 0x82);
    m.cpu.memory.Write(0xFFF3, 0x00);
    for (int i = 0; i < 8; ++i)
        m.cpu.Step();
    ASSERT_TRUE(m.cpu.stopped);
    ASSERT_EQ(m.cpu.PC, 0x1016);

    mcu.Show(true);
    Modify(6, "8100");  // PC
    Modify(7, "0");     // CCR: I and X clear
    EXPECT_EQ(m.cpu.PC, 0x8100);
    const uint16_t tcnt = Tcnt();
    const auto before = std::chrono::steady_clock::now();
    for (int i = 0; i < 6; ++i)
        m.cpu.Step();
    EXPECT_FALSE(m.cpu.stopped);
    EXPECT_NE(Tcnt(), tcnt);
    m.cpu.SetIrqLine(false);
    m.cpu.Step();
    EXPECT_EQ(m.cpu.PC, 0x8200);  // the IRQ was sampled and taken
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(1));
}

}  // namespace
