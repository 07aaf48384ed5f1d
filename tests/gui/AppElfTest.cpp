// SPDX-License-Identifier: GPL-3.0-or-later
// ELF executables in the window: the command line, a drop and the recent
// files open them like S-records, with the entry point offered as the start
// address, and the code view shows their source.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QComboBox>
#include <QLineEdit>

#include "app/Hc11View.h"
#include "app/MainFrame.h"
#include "app/ModeDialog.h"
#include "app/VelmoraApp.h"
#include "app/VelmoraDoc.h"
#include "AppFixture.h"
#include "ui/CodeViewDialog.h"
#include "ui/McuDialog.h"

using namespace apptest;

namespace {

const QString kCount = QStringLiteral(VELMORA_ELF_DIR "/ui_count.elf");

class AppElf : public ::testing::Test {
protected:
    void SetUp() override {
        QSettings(QStringLiteral("Local AppWizard-Generated Applications"),
                  QStringLiteral("Velmora"))
            .clear();
        app = std::make_unique<CVelmoraApp>();
    }
    void Answer() {
        app->Doc().askMode = [this](const CVelmoraDoc::ModeQuestion&, int& index, QString& text,
                                    std::array<uint8_t, 3>&) {
            offered.append(text);
            index = 2;
            return true;
        };
        app->Doc().showMessage = [](const QString&) {};
    }
    CCodeViewDialog& Code() { return *app->View()->CodeView(); }

    std::unique_ptr<CVelmoraApp> app;
    QStringList offered;
};

TEST_F(AppElf, DropOpensAnElfAtItsEntryPointWithItsSource) {
    ASSERT_TRUE(app->InitInstance());
    Answer();
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(kCount)});
    QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(app->Frame(), &enter);
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(app->Frame(), &drop);
    EXPECT_EQ(offered, QStringList{QStringLiteral("8000")});
    EXPECT_EQ(app->Frame()->windowTitle(), QStringLiteral("ui_count.elf - 6811 Pardix"));
    EXPECT_EQ(app->Doc().symbols.Find("loop"), 0x8009);
    EXPECT_EQ(Code().RowText(Code().SelectedRow()).simplified(), QStringLiteral("lds #0x00ff"));

    // Opened again from the recent files.
    app->Doc().CloseDocument();
    ASSERT_TRUE(app->OpenDocumentFile(kCount));
    EXPECT_EQ(offered.size(), 2);

    if (qEnvironmentVariableIsSet("VELMORA_GRAB_DIR")) {
        // The workbench as the software centre shows it: the main window with
        // the code view in source mode and the registers docked in it, after
        // a few steps.
        for (int i = 0; i < 9; ++i)
            app->Doc().StepOnce();
        app->Frame()->showNormal();
        app->Frame()->resize(1024, 640);
        Code().Show(true);
        app->View()->Button(CHc11View::IDC_CPU)->click();
        app->View()->Refresh();
        QApplication::processEvents();
        const QImage shot = app->Frame()->grab().toImage();
        shot.save(qEnvironmentVariable("VELMORA_GRAB_DIR") + QStringLiteral("/workbench.png"));
    }
}

TEST_F(AppElf, CommandLineOpensAnElfWithItsEntryInTheModeDialog) {
    QString offeredText;
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, &offeredText] {
        if (auto* mode = qobject_cast<CModeDialog*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            offeredText = mode->StartEdit()->text();
            mode->ModeCombo()->setCurrentIndex(2);
            mode->OkButton()->click();
        }
    });
    timer->start();
    ASSERT_TRUE(app->InitInstance(QStringLiteral(VELMORA_ELF_DIR "/elf_two.elf")));
    EXPECT_EQ(offeredText, QStringLiteral("8003"));
    EXPECT_EQ(ReadPc(app->Doc()), 0x8003);
    EXPECT_FALSE(app->Doc().lines.Empty());
}

// The entry point offered and the program loaded come from one reading of
// the file: one rebuilt while the mode dialog is open changes neither.
TEST_F(AppElf, TheProgramLoadedIsTheOneWhoseEntryPointWasOffered) {
    ASSERT_TRUE(app->InitInstance());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("prog.elf"));
    ASSERT_TRUE(QFile::copy(QStringLiteral(VELMORA_ELF_DIR "/elf_two.elf"), path));
    app->Doc().askMode = [&](const CVelmoraDoc::ModeQuestion&, int& index, QString& text,
                             std::array<uint8_t, 3>&) {
        offered.append(text);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(kCount, path));
        index = 2;
        return true;
    };
    app->Doc().showMessage = [](const QString&) {};
    EXPECT_TRUE(app->Doc().OpenDocument(path));
    EXPECT_EQ(offered, QStringList{QStringLiteral("8003")});
    EXPECT_EQ(ReadPc(app->Doc()), 0x8003);
    EXPECT_EQ(app->Doc().symbols.Find("main"), 0x8003);
    EXPECT_FALSE(app->Doc().symbols.Find("loop"));
    EXPECT_EQ(ReadByte(app->Doc(), 0x9002), 0x33);
}

}  // namespace
