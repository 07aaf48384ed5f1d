// SPDX-License-Identifier: GPL-3.0-or-later
// Each window as a user sees it with a program loaded: grabbed into an image
// (kept in $VELMORA_GRAB_DIR when that is set, for a person to look at), and
// checked for controls that stick out of the window or overlap.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTreeWidget>

#include "tests/gui/UiHelpers.h"
#include "ui/pins/PortDialog.h"
#include "ui/CellEdit.h"
#include "ui/CodeViewDialog.h"
#include "ui/ListingFormatDialog.h"
#include "ui/McuDialog.h"
#include "app/ModeDialog.h"
#include "core/LoadFlow.h"
#include "program/BoardFile.h"
#include "ui/MemoryDialog.h"
#include "ui/MemoryListCtrl.h"
#include "ui/MemoryWatchDialog.h"
#include "ui/RegisterWatchDialog.h"
#include "ui/ValueEntryDialog.h"
#include "ui/WatchEntryDialog.h"

namespace {

class Look : public ::testing::Test {
protected:
    uitest::Machine m;

    void SetUp() override {
        ASSERT_TRUE(m.LoadProgram("ui_count.s19"));
        for (int i = 0; i < 40; ++i)
            m.cpu.Step();
    }

    // Grabs the window and checks that its visible controls lie inside it
    // without overlapping one another.
    void Check(QWidget* window, const char* name) {
        SCOPED_TRACE(name);
        uitest::Pump(30);
        const QImage image = window->grab().toImage();
        EXPECT_FALSE(image.isNull());
        const QByteArray dir = qgetenv("VELMORA_GRAB_DIR");
        if (!dir.isEmpty())
            image.save(QDir(QString::fromLocal8Bit(dir)).filePath(QLatin1String(name) + ".png"));
        QList<QWidget*> controls;
        for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (child->isVisible()) controls.append(child);
        for (QWidget* c : controls)
            EXPECT_TRUE(window->rect().contains(c->geometry()))
                << c->metaObject()->className() << " " << c->objectName().toStdString();
        for (int i = 0; i < controls.size(); ++i)
            for (int j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
                    << controls[i]->metaObject()->className() << " / "
                    << controls[j]->metaObject()->className();
    }
    // The columns of a table fit its width without scrolling sideways.
    static void ExpectColumnsFit(QTreeWidget* table) {
        int total = 0;
        for (int c = 0; c < table->columnCount(); ++c)
            total += table->columnWidth(c);
        EXPECT_LE(total, table->viewport()->width());
    }
};

TEST_F(Look, CodeView) {
    CCodeViewDialog view;
    view.runFormatDialog = [](CListingFormatDialog& d) {
        d.SelectDialect(3);
        d.OffsetEdit()->setText(QStringLiteral("8000"));
        d.OkButton()->click();
    };
    view.LoadListing(uitest::ProgramPath("ui_count.lst"));
    view.Show(true);
    EXPECT_TRUE(view.ShowAddress(m.cpu.PC));
    Check(&view, "codeview");

    CListingFormatDialog format;
    format.show();
    Check(&format, "listingformat");
}

TEST_F(Look, MemoryWatchAndEntryDialogs) {
    CMemoryWatchDialog watch(m.gate);
    watch.AddWatch(QStringLiteral("count"), 0x0010);
    watch.AddWatch(QStringLiteral("total"), 0x0013);
    watch.AddWatch(QStringLiteral("PORTB"), 0x1004);
    watch.Show(true);
    watch.Table()->setCurrentItem(watch.Table()->topLevelItem(0));
    ExpectColumnsFit(watch.Table());
    Check(&watch, "memorywatch");
    watch.Base();
    watch.Base();
    ExpectColumnsFit(watch.Table());
    Check(&watch, "memorywatch-binary");

    CWatchEntryDialog entry;
    entry.show();
    Check(&entry, "watchentry");
    CValueEntryDialog value;
    value.Edit()->setText(QStringLiteral("1F"));
    value.BaseButton(0)->setChecked(true);
    value.show();
    Check(&value, "valueentry");
}

// Port C's window with its strobe A row in use: STRA clicked high, PORTCL
// holding what it latched.
TEST_F(Look, PortCWithStrobeA) {
    // "Brief Case": port C is a port of its own there, inputs after reset.
    ASSERT_TRUE(LoadFlow::Load(m.board, 1, 0xC000,
                               std::string(VELMORA_PROGRAM_DIR) + "/periph_strobe.s19"));
    CPortDialog port(2, QStringLiteral("Port C"), m.gate);
    port.AddStrobeA();
    port.Show(true);
    port.PinButton(0)->click();
    port.PinButton(7)->click();
    port.StraButton()->click();
    Check(&port, "port_c_stra");
    port.Show(false);
}

// An A8 board: the MCU window and the register watch of its chip, and the
// board chooser showing the chip and memory map of a board file.
TEST_F(Look, A8BoardAndTheBoardChooser) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("a8.toml"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "name = \"A8 product board\"\nchip = \"A8\"\nmode = \"expanded\"\n"
            "[[memory]]\nkind = \"ram\"\nfrom = 0x8000\nto = 0xBFFF\n");
    }
    SBoardDescription board;
    SBoardError error;
    ASSERT_TRUE(BoardFile::ReadFile(path.toStdString(), board, error)) << error.Text();
    ASSERT_TRUE(LoadFlow::Load(m.board, board, {}, 0x8000,
                               std::string(VELMORA_PROGRAM_DIR) + "/ui_count.s19"));
    EXPECT_EQ(m.cpu.PC, 0x8000);  // the start address went into the ROM's reset vector
    for (int i = 0; i < 40; ++i)
        m.cpu.Step();
    CMcuDialog mcu(m.gate);
    mcu.Show(true);
    Check(&mcu, "mcu_a8");
    CRegisterWatchDialog watch(m.gate);
    watch.Show(true);
    Check(&watch, "registerwatch_a8");
    // The A8's own registers: OC5 without IC4, no BPROT.
    QStringList names;
    for (int i = 0; i < watch.Table()->topLevelItemCount(); ++i)
        names << watch.Table()->topLevelItem(i)->text(0);
    EXPECT_TRUE(names.contains(QStringLiteral("TOC5(H)"))) << names.join(' ').toStdString();
    EXPECT_FALSE(names.contains(QStringLiteral("T14/O5(H)")));
    EXPECT_FALSE(names.contains(QStringLiteral("BPROT")));
    EXPECT_TRUE(names.contains(QStringLiteral("PPROG")));

    CModeDialog chooser;
    chooser.fileName = QStringLiteral("ui_count.s19");
    chooser.entryPoint = 0x8000;
    chooser.startText = QStringLiteral("8000");
    chooser.askBoardFile = [&] { return path; };
    uitest::OnNextModal([&](QWidget* modal) {
        chooser.OpenBoardButton()->click();
        EXPECT_EQ(chooser.ModeCombo()->currentText(), QStringLiteral("A8 product board"));
        Check(&chooser, "boardchooser");
        modal->close();
    });
    chooser.exec();
}

TEST_F(Look, RegisterWatch) {
    CRegisterWatchDialog watch(m.gate);
    watch.Show(true);
    ExpectColumnsFit(watch.Table());
    Check(&watch, "registerwatch");
}

TEST_F(Look, Mcu) {
    CMcuDialog mcu(m.gate);
    mcu.Show(true);
    mcu.Table()->setCurrentItem(mcu.Table()->topLevelItem(6));
    ExpectColumnsFit(mcu.Table());
    // All nine rows are visible without scrolling.
    const QRect last = mcu.Table()->visualItemRect(mcu.Table()->topLevelItem(8));
    EXPECT_LE(last.bottom(), mcu.Table()->viewport()->height());
    Check(&mcu, "mcu");
}

TEST_F(Look, Memory) {
    CMemoryDialog window(m.gate);
    window.Show(true);
    window.Table()->scrollTo(window.Table()->model()->index(0x800, 1),
                             QAbstractItemView::PositionAtTop);
    const QRect lastColumn = window.Table()->visualRect(window.Table()->model()->index(0x800, 16));
    EXPECT_LE(lastColumn.right(), window.Table()->viewport()->width()) << "a whole row is seen";
    Check(&window, "memory");
    window.resize(760, 420);
    window.Table()->StartEdit(0x801, 3);
    QTest::keyClicks(window.Table()->ActiveEdit(), QStringLiteral("7e"));
    Check(&window, "memory-editing");
}

}  // namespace
