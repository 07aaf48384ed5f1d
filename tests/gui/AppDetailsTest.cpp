// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench's smaller things, each as a user would expect it: the open
// dialog's filter, a value entry beside the window it edits, keys typed into
// the terminal while stopped, the logic analyzer's export told.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDockWidget>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "app/Hc11View.h"
#include "app/MainFrame.h"
#include "app/VelmoraApp.h"
#include "app/VelmoraDoc.h"
#include "AppFixture.h"
#include "periph/Sci.h"
#include "ui/McuDialog.h"
#include "ui/ValueEntryDialog.h"
#include "ui/pins/LogicAnalyzerDialog.h"
#include "ui/pins/SerialTerminalDialog.h"

using namespace apptest;

namespace {

class Details : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("Local AppWizard-Generated Applications"),
                  QStringLiteral("Velmora"))
            .clear();
        app = std::make_unique<CVelmoraApp>();
        ASSERT_TRUE(app->InitInstance());
    }
    CHc11View& View() const { return *app->View(); }
    std::unique_ptr<CVelmoraApp> app;
};

TEST_F(Details, OpenDialogOffersEveryProgramFirst) {
    const QStringList filters = CVelmoraApp::OpenFilter().split(QStringLiteral(";;"));
    EXPECT_EQ(filters.value(0), QStringLiteral("Programs (*.s19 *.elf)"));
    EXPECT_TRUE(filters.contains(QStringLiteral("Machine Code Files (*.s19)")));
    EXPECT_EQ(filters.back(), QStringLiteral("All Files (*.*)"));
}

// The register's new value is asked for beside the register list, not over
// it, and the question names the register.
TEST_F(Details, ValueEntryDoesNotCoverTheWindowItEdits) {
    CMcuDialog& mcu = *View().Mcu();
    mcu.Dock()->setFloating(true);
    mcu.Show(true);
    mcu.Dock()->move(100, 100);
    QApplication::processEvents();
    QTreeWidget* table = mcu.Table();
    table->setCurrentItem(table->topLevelItem(3));  // IX
    QCursor::setPos(mcu.mapToGlobal(mcu.rect().center()));
    QRect shown;
    QString title;
    QTimer::singleShot(0, [&] {
        auto* entry = qobject_cast<CValueEntryDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(entry, nullptr);
        shown = entry->frameGeometry();
        title = entry->windowTitle();
        entry->reject();
    });
    mcu.Modify();
    EXPECT_EQ(title, QStringLiteral("New value of IX"));
    const QRect edited(mcu.mapToGlobal(QPoint(0, 0)), mcu.size());
    EXPECT_FALSE(shown.intersects(edited)) << shown.x() << "," << shown.y();
}

TEST_F(Details, KeysTypedWhileStoppedWaitForTheNextRunAndTheTerminalSaysSo) {
    CSerialTerminalDialog& terminal = *View().SerialTerminal();
    terminal.Show(true);
    terminal.SendKeys("abc");
    EXPECT_TRUE(terminal.StatusLine()->text().endsWith(
        QStringLiteral("; 3 bytes queued for the program's next run")))
        << terminal.StatusLine()->text().toStdString();
    {
        CMachineGate::Access access(app->Doc().gate);
        EXPECT_EQ(access.Cpu().Unit<CSci>().InputQueued(), 3u);
    }
}

TEST_F(Details, LogicAnalyzerSaysWhatItExported) {
    QTemporaryDir dir;
    CLogicAnalyzerDialog& logic = *View().LogicAnalyzer();
    logic.Show(true);
    logic.Refresh();
    ASSERT_TRUE(logic.ExportVcd(dir.filePath(QStringLiteral("pins.vcd"))));
    EXPECT_TRUE(logic.StatusText().contains(QStringLiteral("changes exported to pins.vcd")))
        << logic.StatusText().toStdString();
}

}  // namespace
