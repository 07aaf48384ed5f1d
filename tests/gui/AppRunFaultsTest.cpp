// SPDX-License-Identifier: GPL-3.0-or-later
// The window's run under fault injection: while a program runs, the user
// loads another file, resets, closes the document and quits in quick
// succession, through the real widgets, again and again. Nothing may crash,
// hang or race (this file runs under ThreadSanitizer too), and once the run
// is over the machine and the window show exactly what the last successful
// command left.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QAction>
#include <QApplication>
#include <QDropEvent>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QUrl>
#include <chrono>
#include <random>

#include "app/Hc11View.h"
#include "app/MainFrame.h"
#include "app/VelmoraApp.h"
#include "app/VelmoraDoc.h"
#include "AppFixture.h"
#include "core/Hc11Board.h"
#include "core/LoadFlow.h"

using namespace apptest;

namespace {

class RunFaults : public ::testing::Test {
protected:
    void Start() {
        app = std::make_unique<CVelmoraApp>();
        ASSERT_TRUE(app->InitInstance());
        answer.Install(app->Doc());
        messages.Install(app->Doc());
        app->showProblems = [this](const QString&, const QStringList& list) { problems = list; };
    }
    QStringList problems;  // what the last load-problem dialog would list
    CHc11View& View() const { return *app->View(); }
    CMainFrame& Frame() const { return *app->Frame(); }
    CVelmoraDoc& Doc() const { return app->Doc(); }
    QPushButton* Button(int id) const { return View().Button(id); }

    void Drop(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &enter);
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &drop);
    }
    void Spin(int ms) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        do
            QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
        while (std::chrono::steady_clock::now() < end);
    }
    // The first bytes a fresh machine holds after loading the file.
    static std::vector<uint8_t> Image(const QString& path) {
        CHc11Board board;
        LoadFlow::InitialSetup(board);
        EXPECT_TRUE(LoadFlow::Load(board, 3, 0x8000, path.toStdString()));
        std::vector<uint8_t> bytes;
        for (uint16_t a = 0x8000; a < 0x8040; ++a)
            bytes.push_back(board.cpu.memory.Read(a));
        return bytes;
    }
    std::vector<uint8_t> Memory() {
        std::vector<uint8_t> bytes;
        for (uint16_t a = 0x8000; a < 0x8040; ++a)
            bytes.push_back(ReadByte(Doc(), a));
        return bytes;
    }

    std::unique_ptr<CVelmoraApp> app;
    ModeAnswer answer;
    Messages messages;
};

TEST_F(RunFaults, LoadResetCloseAndQuitInQuickSuccessionWhileRunning) {
    const QString programs[2] = {Program("app_count"), Program("app_irq")};
    const std::vector<uint8_t> images[2] = {Image(programs[0]), Image(programs[1])};
    std::mt19937 random(20261218);
    for (int round = 0; round < 16; ++round) {
        SCOPED_TRACE(round);
        Start();
        int loaded = int(random() % 2);
        ASSERT_TRUE(app->OpenDocumentFile(programs[loaded]));
        bool titled = true;
        app->chooseFile = [&] { return programs[1 - loaded]; };
        for (int burst = 0; burst < 6; ++burst) {
            if (!Doc().IsRunning()) Button(CHc11View::IDC_RUN)->click();
            // A burst of commands, each at once or after a few event-loop
            // turns; during the run every one of them is refused.
            for (int i = 0; i < 8; ++i) {
                // Only this thread clears the run flag, so it holds all
                // through the command; the worker may still be leaving its
                // loop after the flag was cleared.
                const bool running = Doc().running.load() != 0;
                const int other = 1 - loaded;
                bool opened = false;
                switch (random() % 6) {
                    case 0:
                        Drop(programs[other]);
                        opened =
                            Frame().windowTitle().startsWith(QFileInfo(programs[other]).fileName());
                        break;
                    case 1:
                        Frame().Action(CVelmoraDoc::ID_FILE_OPEN)->trigger();
                        opened =
                            Frame().windowTitle().startsWith(QFileInfo(programs[other]).fileName());
                        break;
                    case 2:
                        Button(CHc11View::IDC_RESET)->click();
                        break;
                    case 3:
                        Frame().Action(CVelmoraDoc::ID_FILE_CLOSE)->trigger();
                        if (Frame().windowTitle().startsWith(QStringLiteral("Untitled")))
                            titled = false;
                        break;
                    case 4:
                        Button(CHc11View::IDC_IRQ)->click();
                        Button(CHc11View::IDC_XIRQ)->click();
                        break;
                    default:
                        Button(CHc11View::IDC_RUN)->click();  // stop, or start again
                        break;
                }
                if (opened) {
                    EXPECT_FALSE(running);
                    loaded = other;
                    titled = true;
                }
                Spin(int(random() % 3));
            }
            // The run ends when asked, and nothing is left half done.
            if (Doc().IsRunning()) Button(CHc11View::IDC_RUN)->click();
            ASSERT_TRUE(WaitFor([&] { return !Doc().IsRunning(); }));
            Spin(1);
            EXPECT_TRUE(Button(CHc11View::IDC_STEP)->isEnabled());
            EXPECT_TRUE(View().BreakpointEdit()->isEnabled());
            EXPECT_TRUE(Frame().Action(CVelmoraDoc::ID_FILE_OPEN)->isEnabled());
            EXPECT_EQ(
                Frame().windowTitle().startsWith(titled ? QFileInfo(programs[loaded]).fileName()
                                                        : QStringLiteral("Untitled")),
                true)
                << Frame().windowTitle().toStdString();
            std::vector<uint8_t> memory = Memory();
            // The counters of the programs live outside this range; the code
            // is the last loaded file's.
            EXPECT_EQ(memory, images[loaded]);
            const uint32_t cycles = Cpu(Doc()).cycleCount;
            Button(CHc11View::IDC_STEP)->click();
            EXPECT_NE(Cpu(Doc()).cycleCount, cycles);
        }
        // Quit in the middle of a run: the frame closes, the document ends
        // its worker.
        Button(CHc11View::IDC_RUN)->click();
        Spin(int(random() % 3));
        Frame().Action(CMainFrame::ID_APP_EXIT)->trigger();
        app.reset();
    }
    EXPECT_TRUE(messages.shown.isEmpty())
        << messages.shown.join(QStringLiteral("; ")).toStdString();
}

// STOP with I and X masked and XIRQ high: nothing can wake it, so the run
// ends by itself and the status bar says why. The steps in it stay short.
TEST_F(RunFaults, StopWithNoWakeUpSourceEndsTheRunAndSaysSo) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stop.s19"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        // TPA; ANDA #$7F; TAP (S clear, I and X still set); STOP at 8004
        f.write("S108800007847F06CF98\nS9030000FC\n");
    }
    Start();
    ASSERT_TRUE(app->OpenDocumentFile(path));
    Button(CHc11View::IDC_RUN)->click();
    ASSERT_TRUE(WaitFor([&] { return !Doc().IsRunning(); }, 10000));
    // Once the stop has reached the window.
    const QString stopped = QStringLiteral("stopped by STOP with no wake-up source");
    EXPECT_TRUE(WaitFor([&] { return Frame().statusBar()->currentMessage() == stopped; }, 10000))
        << Frame().statusBar()->currentMessage().toStdString();
    EXPECT_EQ(ReadPc(Doc()), 0x8004);
    const auto before = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i)
        Button(CHc11View::IDC_STEP)->click();
    Button(CHc11View::IDC_RESET)->click();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_FALSE(Cpu(Doc()).stopped);
    Frame().Action(CMainFrame::ID_APP_EXIT)->trigger();
}

// A STOP in the register block with interrupts open: the run goes on in STOP
// until it is stopped, and stopping, stepping and resetting answer at once.
TEST_F(RunFaults, StopInTheRegisterBlockKeepsTheWindowResponsiveWhileRunning) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("stop.s19"));
    {
        // LDAA #$CF; STAA $1016; CLRA; TAP; JMP $1016
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("S10D800086CFB710164F067E101647\nS9030000FC\n");
    }
    Start();
    ASSERT_TRUE(app->OpenDocumentFile(path));
    EXPECT_TRUE(messages.shown.isEmpty());
    Button(CHc11View::IDC_RUN)->click();
    // The idle-priority worker may need a while on a busy machine to reach
    // the STOP; then the run goes on in it until stopped.
    ASSERT_TRUE(WaitFor([&] {
        CMachineGate::Access access(Doc().gate);
        return access.Cpu().stopped;
    }));
    Spin(50);
    Button(CHc11View::IDC_RUN)->click();
    ASSERT_TRUE(WaitFor([&] { return !Doc().IsRunning(); }));
    EXPECT_EQ(ReadPc(Doc()), 0x1016);
    EXPECT_TRUE(Cpu(Doc()).stopped);
    const auto before = std::chrono::steady_clock::now();
    for (int i = 0; i < 20; ++i)
        Button(CHc11View::IDC_STEP)->click();
    Button(CHc11View::IDC_RESET)->click();
    EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(2));
    EXPECT_EQ(ReadPc(Doc()), 0x8000);
    Frame().Action(CMainFrame::ID_APP_EXIT)->trigger();
}

// Opening a FIFO, a device or a file without S1 records: refused at once,
// with the reason, and the window goes on as before.
TEST_F(RunFaults, HostileFilesAreRefusedWithoutWaiting) {
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("fifo.s19"));
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QString zero = dir.filePath(QStringLiteral("zero.s19"));
    ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), zero));
    const QString text = dir.filePath(QStringLiteral("notes.s19"));
    {
        QFile f(text);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("just some text\r\n");
    }
    Start();
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_count")));
    for (const QString& path : {fifo, zero}) {
        messages.shown.clear();
        EXPECT_FALSE(app->OpenDocumentFile(path));
        ASSERT_EQ(messages.shown.size(), 1);
        EXPECT_TRUE(messages.shown[0].endsWith(QStringLiteral("is not a regular file")))
            << messages.shown[0].toStdString();
    }
    messages.shown.clear();
    EXPECT_FALSE(app->OpenDocumentFile(text));
    EXPECT_TRUE(messages.shown.isEmpty());
    EXPECT_EQ(problems, QStringList{QStringLiteral("notes.s19: no S1 data records")});
    EXPECT_EQ(Frame().statusBar()->currentMessage(),
              QStringLiteral("notes.s19: no S1 data records"));
    EXPECT_TRUE(Frame().windowTitle().startsWith(QStringLiteral("app_count.s19")));
    Frame().Action(CMainFrame::ID_APP_EXIT)->trigger();
}

}  // namespace
