// SPDX-License-Identifier: GPL-3.0-or-later
// The character LCD's controller on its own, in E cycles: the data sheet's
// behaviours that the program tests do not reach.
#include <gtest/gtest.h>

#include "devices/Hd44780.h"

namespace {

// A controller past its power-on busy time, set up with 8 data lines, two
// lines and the display on; each transfer waits out the one before.
struct Lcd {
    explicit Lcd(int columns = 16, int rows = 2) : c(columns, rows) {
        c.PowerOn(0);
        now = 20000;
        Cmd(0x38);
        Cmd(0x0C);
    }
    void Cmd(uint8_t v) { Put(false, v); }
    void Data(uint8_t v) { Put(true, v); }
    void Put(bool rs, uint8_t v) {
        c.Write(rs, v, now);
        now += c.LongCycles();
    }
    uint8_t Get(bool rs) {
        const uint8_t v = c.Read(rs, now);
        now += c.LongCycles();
        return v;
    }
    void Print(const char* s) {
        while (*s)
            Data(uint8_t(*s++));
    }
    CHd44780 c;
    uint32_t now = 0;
};

TEST(Hd44780, PowerOnResetKeepsItBusyForTenMilliseconds) {
    CHd44780 c(16, 2);
    c.PowerOn(1000);
    EXPECT_EQ(c.Read(false, 1000) & 0x80, 0x80);
    c.Write(false, 0x0C, 1000 + 19999);  // lost: still busy
    EXPECT_EQ(c.Lost(), 1u);
    EXPECT_FALSE(c.DisplayOn());
    c.Write(false, 0x0C, 1000 + 20000);
    EXPECT_TRUE(c.DisplayOn());
    // 37 us at 270 kHz; 1.52 ms for a clear.
    EXPECT_EQ(c.ShortCycles(), 74u);
    EXPECT_EQ(c.LongCycles(), 3040u);
    EXPECT_TRUE(c.Busy(1000 + 20000 + 73));
    EXPECT_FALSE(c.Busy(1000 + 20000 + 74));
}

TEST(Hd44780, AddressCounterRunsThroughBothLinesOfDdram) {
    Lcd l;
    l.Cmd(0x80 | 0x26);
    l.Print("ab");  // 0x26, 0x27, then on to 0x40
    EXPECT_EQ(l.c.AddressCounter(), 0x40);
    l.Cmd(0x80 | 0x67);
    l.Data('z');
    EXPECT_EQ(l.c.AddressCounter(), 0x00);
    l.Cmd(0x04);  // decrement
    l.Cmd(0x80 | 0x40);
    l.Data('y');
    EXPECT_EQ(l.c.AddressCounter(), 0x27);
    EXPECT_EQ(l.Get(false) & 0x7F, 0x27) << "status read gives the address counter";
}

TEST(Hd44780, DisplayShiftMovesTheWindowOverDdram) {
    Lcd l;
    l.Print("0123456789ABCDEFGH");
    EXPECT_EQ(l.c.Lines()[0], "0123456789ABCDEF");
    l.Cmd(0x18);  // shift the display left
    l.Cmd(0x18);
    EXPECT_EQ(l.c.Lines()[0], "23456789ABCDEFGH");
    l.Cmd(0x1C);  // and right again
    EXPECT_EQ(l.c.Lines()[0], "123456789ABCDEFG");
    // The cursor is at DDRAM 0x12, the 18th cell: the 17th of the shifted window.
    EXPECT_EQ(l.c.CursorCell(), std::make_pair(-1, -1));
    l.Cmd(0x02);  // home: unshifted, counter 0
    EXPECT_EQ(l.c.Lines()[0], "0123456789ABCDEF");
    EXPECT_EQ(l.c.CursorCell(), std::make_pair(0, 0));
    // With S set each write shifts the display, so the cursor stays put.
    l.Cmd(0x01);
    l.Cmd(0x07);
    l.Cmd(0x80 | 0x10);
    l.Print("XY");
    EXPECT_EQ(l.c.Lines()[0], std::string(14, ' ') + "XY");
}

TEST(Hd44780, ClearDisplayBlanksAndSetsIncrement) {
    Lcd l;
    l.Cmd(0x04);  // decrement
    l.Print("Q");
    l.Cmd(0x01);
    EXPECT_EQ(l.c.Lines()[0], std::string(16, ' '));
    l.Print("ok");
    EXPECT_EQ(l.c.Lines()[0].substr(0, 2), "ok");
}

TEST(Hd44780, CgramAndDdramReadBackThroughTheAddressCounter) {
    Lcd l;
    l.Cmd(0x40 | 8);  // character 1, row 0
    for (uint8_t row : {0x1F, 0x11, 0xFF})
        l.Data(row);
    EXPECT_EQ(l.c.CgramRow(1, 0), 0x1F);
    EXPECT_EQ(l.c.CgramRow(1, 2), 0x1F) << "five bits a row";
    l.Cmd(0x40 | 9);
    EXPECT_EQ(l.Get(true), 0x11);
    EXPECT_EQ(l.c.AddressCounter(), 10);
    l.Cmd(0x80);
    l.Print("Hi");
    l.Cmd(0x80);
    EXPECT_EQ(l.Get(true), 'H');
    EXPECT_EQ(l.Get(true), 'i');
    EXPECT_EQ(l.c.AddressCounter(), 2);
}

TEST(Hd44780, FourBitTransfersPairUpHighNibbleFirst) {
    CHd44780 c(16, 2);
    c.PowerOn(0);
    uint32_t t = 20000;
    auto put = [&](bool rs, uint8_t hi) {
        c.Write(rs, hi, t);
        t += 4000;
    };
    put(false, 0x30);  // the three 8-bit function sets of the initialisation
    put(false, 0x30);
    put(false, 0x30);
    put(false, 0x20);  // 4-bit from the next transfer on
    EXPECT_FALSE(c.EightBit());
    for (int b : {0x28, 0x0C, 0x01, int('A')}) {
        put(b == 'A', uint8_t(b & 0xF0));
        put(b == 'A', uint8_t(b << 4));
    }
    EXPECT_TRUE(c.TwoLines());
    EXPECT_EQ(c.Lines()[0][0], 'A');
    // A status read is two transfers too: the high nibble, then the low.
    EXPECT_EQ(c.Read(false, t), 0x00);
    EXPECT_EQ(c.Read(false, t), 0x10);
    EXPECT_EQ(c.Lost(), 0u);
}

TEST(Hd44780, TwentyByFourInterleavesItsLines) {
    Lcd l(20, 4);
    l.Print("11111111111111111111");  // 0x00-0x13
    l.Print("33333333333333333333");  // 0x14-0x27: the third line
    l.Print("22222222222222222222");  // 0x40-0x53
    l.Print("44444444444444444444");
    const auto lines = l.c.Lines();
    ASSERT_EQ(lines.size(), 4u);
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(lines[size_t(r)], std::string(20, char('1' + r)));
}

}  // namespace
