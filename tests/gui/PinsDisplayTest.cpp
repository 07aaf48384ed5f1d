// SPDX-License-Identifier: GPL-3.0-or-later
// The four-character display: the latch on STRB driven low, the cell order,
// the codes outside the glyph set, and the glyphs themselves.
#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QTest>
#include <string>

#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "core/MachineGate.h"
#include "ui/pins/CharDisplayDialog.h"
#include "ui/pins/CharGlyphs.h"

namespace {

constexpr uint16_t kPioc = 0x1002;
constexpr uint16_t kPortC = 0x1003;
constexpr uint16_t kPortB = 0x1004;
constexpr uint16_t kDdrc = 0x1007;

class CharDisplayTest : public ::testing::Test {
protected:
    void SetUp() override {
        LoadFlow::InitialSetup(board);
        cpu().memory.Write(kDdrc, 0xFF);
        display.Show(true);
    }
    CHc11Cpu& cpu() { return board.cpu; }
    void Put(uint8_t position, uint8_t code) {
        cpu().memory.Write(kPortC, position);
        cpu().memory.Write(kPortB, code);
    }
    // The four cells as text, leftmost (position 3) first; the cells' images
    // must be the glyphs of those codes.
    std::string Shown() {
        display.Refresh();
        std::string s;
        for (int p = 3; p >= 0; --p) {
            const uint8_t c = display.CellCode(p);
            s += char(c);
            const QImage cell =
                display.Cell(p)->pixmap().toImage().convertToFormat(QImage::Format_RGB32);
            EXPECT_EQ(cell, CCharDisplayDialog::CellImage(c)) << "position " << p;
        }
        return s;
    }

    CHc11Board board;
    CMachineGate gate{board};
    CCharDisplayDialog display{gate};
};

TEST_F(CharDisplayTest, ProgramWritesHC11ThroughPortsCAndB) {
    ASSERT_TRUE(LoadFlow::Load(board, 1, 0xC000, VELMORA_PROGRAM_DIR "/pins_hc11.s19"));
    for (int i = 0; i < 200; ++i)
        cpu().Step();
    EXPECT_EQ(Shown(), "HC11");
    EXPECT_EQ(cpu().STRB.observer, &display);
}

TEST_F(CharDisplayTest, LatchesTheCodeOfPortBAtThePositionOfPC1PC0) {
    cpu().memory.Write(kPioc, 0x00);
    EXPECT_EQ(Shown(), "    ");
    Put(0x00, 0x41);
    EXPECT_EQ(Shown(), "   A");
    Put(0x03, 0x31);
    EXPECT_EQ(Shown(), "1  A");
    Put(0xFE, 0x5F);  // only PC1:PC0 count: position 2
    EXPECT_EQ(Shown(), "1_ A");
    Put(0x01, 0x20);
    Put(0x00, 0x3F);
    EXPECT_EQ(Shown(), "1_ ?");
}

TEST_F(CharDisplayTest, CodesOutsideTheGlyphSetShowABlank) {
    cpu().memory.Write(kPioc, 0x00);
    for (uint8_t code : {0x61, 0x00, 0x1F, 0x60, 0x7F, 0xFF}) {
        Put(0x01, 0x48);
        ASSERT_EQ(Shown(), "  H ");
        Put(0x01, code);
        EXPECT_EQ(Shown(), "    ") << "code " << int(code);
    }
}

TEST_F(CharDisplayTest, IgnoresWritesUnlessStrbIsDrivenLow) {
    // 0x03 is the reset value (INVB drives STRB high); 0x10 and 0x12 set
    // HNDS, which leaves STRB alone.
    for (uint8_t pioc : {0x03, 0x01, 0x10, 0x12}) {
        cpu().memory.Write(kPioc, pioc);
        Put(0x00, 0x41);
        Put(0x02, 0x42);
        EXPECT_EQ(Shown(), "    ") << "PIOC " << int(pioc);
    }
}

TEST_F(CharDisplayTest, ObservesStrbOnlyWhileShownAndKeepsItsCells) {
    cpu().memory.Write(kPioc, 0x00);
    Put(0x00, 0x30);
    QTest::mouseClick(display.CloseButton(), Qt::LeftButton);
    EXPECT_FALSE(display.isVisible());
    EXPECT_EQ(cpu().STRB.observer, nullptr);
    Put(0x01, 0x31);  // not latched while hidden
    cpu().Reset();    // a reset does not blank the cells
    display.Show(true);
    EXPECT_EQ(cpu().STRB.observer, &display);
    EXPECT_EQ(Shown(), "   0");
}

TEST(CharGlyphs, SixtyFourDistinctRedOnBlackImages) {
    QSet<QByteArray> seen;
    for (int code = 0x20; code <= 0x5F; ++code) {
        const QImage& g = CharGlyphs::Glyph(code);
        ASSERT_EQ(g.size(), QSize(16, 15));
        int lit = 0;
        for (int y = 0; y < g.height(); ++y) {
            for (int x = 0; x < g.width(); ++x) {
                const QColor c = g.pixelColor(x, y);
                EXPECT_LE(c.green(), c.red() / 4 + 1) << char(code) << " " << x << "," << y;
                EXPECT_LE(c.blue(), c.red() / 4 + 1) << char(code) << " " << x << "," << y;
                if (c.red() > 128) ++lit;
            }
        }
        if (code == ' ') {
            EXPECT_EQ(lit, 0);
        } else {
            EXPECT_GT(lit, 0) << char(code);
        }
        const QByteArray bytes(reinterpret_cast<const char*>(g.constBits()), g.sizeInBytes());
        EXPECT_FALSE(seen.contains(bytes)) << "'" << char(code) << "' looks like another glyph";
        seen.insert(bytes);
    }
    EXPECT_EQ(&CharGlyphs::Glyph(0x60), &CharGlyphs::Glyph(' '));
    EXPECT_EQ(&CharGlyphs::Glyph(-1), &CharGlyphs::Glyph(' '));
}

// A cell shows its glyph scaled up without blur: each glyph pixel becomes a
// square of the same colour.
TEST(CharGlyphs, CellsScaleTheGlyphsCrisply) {
    const int k = CCharDisplayDialog::kScale;
    for (uint8_t code : {uint8_t('H'), uint8_t('1'), uint8_t(' ')}) {
        const QImage glyph = CharGlyphs::Glyph(code).convertToFormat(QImage::Format_RGB32);
        const QImage cell = CCharDisplayDialog::CellImage(code);
        ASSERT_EQ(cell.size(), glyph.size() * k);
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                ASSERT_EQ(cell.pixel(x, y), glyph.pixel(x / k, y / k)) << x << "," << y;
    }
}

}  // namespace
