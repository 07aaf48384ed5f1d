// SPDX-License-Identifier: GPL-3.0-or-later
// The application and its main frame: start-up, caption, menus, keys, status
// bar, the open flow with every board, recent files, drops and the About box.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QScreen>
#include <QPlainTextEdit>
#include <QComboBox>
#include <QDockWidget>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QSettings>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include "app/AboutDialog.h"
#include "app/DebugUi.h"
#include "app/Hc11View.h"
#include "app/MainFrame.h"
#include "app/ModeDialog.h"
#include "program/BoardFile.h"
#include "app/VelmoraApp.h"
#include "app/VelmoraDoc.h"
#include "AppFixture.h"
#include "ui/pins/PortDialog.h"
#include "ui/BreakpointsDialog.h"
#include "ui/CallStackDialog.h"
#include "ui/CodeViewDialog.h"
#include "ui/DisassemblyDialog.h"
#include "ui/TraceDialog.h"
#include "ui/LoadProblemsDialog.h"
#include "ui/McuDialog.h"
#include "ui/MemoryDialog.h"
#include "ui/ModelessWindow.h"
#include "ui/pins/LogicAnalyzerDialog.h"
#include "periph/Sci.h"
#include "ui/pins/SerialTerminalDialog.h"
#include "ui/pins/SpiDialog.h"
#include "tests/support/GnuListing.h"
#include "ui/MemoryWatchDialog.h"

using namespace apptest;

namespace {

QSettings Settings() {
    return QSettings(QStringLiteral("Local AppWizard-Generated Applications"),
                     QStringLiteral("Velmora"));
}

// Runs `act` on the next modal dialog once it is up; the test goes on when
// `act` has closed it.
void OnNextModal(std::function<void(QWidget*)> act) {
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, act] {
        if (QWidget* modal = QApplication::activeModalWidget()) {
            timer->stop();
            timer->deleteLater();
            act(modal);
        }
    });
    timer->start();
}

class App : public ::testing::Test {
protected:
    void SetUp() override {
        Settings().clear();
        ASSERT_TRUE(dir.isValid());
    }
    void Start() {
        app = std::make_unique<CVelmoraApp>();
        ASSERT_TRUE(app->InitInstance());
        answer.Install(app->Doc());
        messages.Install(app->Doc());
        app->showProblems = [this](const QString& name, const QStringList& list) {
            problems.push_back({name, list});
        };
        // The code view's offer of a program's listing is declined.
        View().CodeView()->offerListing = [](const QString&) { return false; };
    }
    CHc11View& View() const { return *app->View(); }
    CMainFrame& Frame() const { return *app->Frame(); }
    CHc11Cpu& Cpu() const { return apptest::Cpu(app->Doc()); }
    QString Title() const { return Frame().windowTitle(); }
    // A copy of a test program under another name.
    QString Copy(const char* program, const QString& name) {
        const QString path = dir.filePath(name);
        QFile::remove(path);
        EXPECT_TRUE(QFile::copy(Program(program), path));
        return path;
    }
    QString Write(const QString& name, const QByteArray& text) {
        QFile file(dir.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        return file.fileName();
    }
    void Drop(const QString& path) {
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(path)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &enter);
        ASSERT_TRUE(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&Frame(), &drop);
    }

    QTemporaryDir dir;
    std::unique_ptr<CVelmoraApp> app;
    ModeAnswer answer;
    Messages messages;
    struct Listed {
        QString name;
        QStringList problems;
    };
    std::vector<Listed> problems;  // what the problem list was asked to show
};

TEST_F(App, StartsUntitledMaximizedAndReady) {
    Start();
    EXPECT_EQ(Title(), QStringLiteral("Untitled - 6811 Pardix"));
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_TRUE(Frame().windowState() & Qt::WindowMaximized);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(answer.asked, 0);
    EXPECT_TRUE(Frame().ReadyPane()->isVisible());
    EXPECT_EQ(Frame().ReadyPane()->text(), QStringLiteral("The Pardix is ready"));
    const char* indicators[] = {"CAP", "NUM", "SCRL"};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Frame().IndicatorPane(i)->text(), indicators[i]);
    EXPECT_TRUE(View().isVisible());
    EXPECT_NE(View().Port(0), nullptr);  // first initialisation done
    // A new document: "Brief Case" from 0x0000.
    EXPECT_EQ(Board(app->Doc()).boardMode, 1);
    EXPECT_EQ(Cpu().PC, 0x0000);
    EXPECT_EQ(app->Doc().breakpoint.load(), -1);
}

// A reset the chip makes of itself shows in the status bar, in its own pane.
TEST_F(App, ChipResetShowsInTheStatusBar) {
    Start();
    EXPECT_FALSE(Frame().ResetPane()->isVisible());
    Board(app->Doc()).configSetting[2] = 0x08;  // the COP on for "Rug Warrior Expanded"
    ASSERT_TRUE(app->OpenDocumentFile(Program("cli_cop")));
    const uint16_t copEntry =
        LabelAddress(std::string(VELMORA_PROGRAM_DIR) + "/cli_cop.lst", "cop_entry");
    app->Doc().breakpoint = copEntry;
    View().RunClicked();
    ASSERT_TRUE(WaitFor([this] { return !View().ShowsRunning(); }));
    EXPECT_EQ(Cpu().PC, copEntry);
    EXPECT_TRUE(Frame().ResetPane()->isVisible());
    EXPECT_EQ(Frame().ResetPane()->text(), QStringLiteral("COP failure reset (1 chip reset)"));
    // The next program starts without it.
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_count")));
    EXPECT_FALSE(Frame().ResetPane()->isVisible());
    const QByteArray grabDir = qgetenv("VELMORA_GRAB_DIR");
    if (!grabDir.isEmpty())
        Frame().statusBar()->grab().save(
            QDir(QString::fromLocal8Bit(grabDir)).filePath("statusbar-reset.png"));
}

TEST_F(App, MenusHoldEveryCommand) {
    Start();
    const struct {
        const char* menu;
        const char* text;  // empty: separator
        int id;
        const char* prompt;
        bool enabled;
    } items[] = {
        {"&File", "&Load .s19 File...\tCtrl+O", 57601, "Open an existing document", true},
        {"&File", "&Close", 32826, "Close the current file", true},
        {"&File", "", 0, "", true},
        {"&File", "Recent File", 57616, "Open this document", false},
        {"&File", "", 0, "", true},
        {"&File", "E&xit", 57665, "Quit the application; prompts to save documents", true},
        {"&Simulator", "Simulator Start/Stop\tF11", 1102, "", true},
        {"&Simulator", "Simulator Step\tF10", 32780, "Step through one instruction", true},
        {"&Memory", "&Add watch...", 1011, "", true},
        {"&Memory", "&Registers...", 1075, "", true},
        {"&Memory", "Memory Display/Set", 1001, "", true},
        {"&Memory", "Serial &Terminal\tCtrl+T", 1124, "Talk to the program through its serial port",
         true},
        {"&Tools", "&Add Rmb Watches", 32827,
         "Search .lst file for rmb statements and add them to the watch.", true},
        {"&Tools", "&Logic Analyzer", 32829, "Record port pins and STRB over time.", true},
        {"&Tools", "", 0, "", true},
        {"&Tools", "A&nalog Inputs...", 32830, "Set the analog levels of port E, VRH and VRL",
         true},
        {"&Tools", "&SPI...", 32831, "The bytes the SPI shifts out and in", true},
        {"&Tools", "&Board...", 32832, "The devices on the board's pins and bus", true},
        {"&Window", "&Reset Layout", 32840, "Dock every window in its first place", true},
        {"&Help", "Contents...\tF1", 32804, "The contents of the help", true},
        {"&Help", "&About Velmora...", 57664, "", true},
    };
    QStringList menus;
    QList<QAction*> actions;
    for (QAction* menu : Frame().menuBar()->actions()) {
        menus << menu->text();
        if (menu->text() == QStringLiteral("&Debug")) continue;  // the debugger's own tests
        for (QAction* a : menu->menu()->actions()) {
            if (a->isVisible()) actions << a;
            // The Window menu's list of windows is Screen's to test.
            if (menu->text() == QStringLiteral("&Window")) break;
        }
    }
    EXPECT_EQ(menus, (QStringList{"&File", "&Simulator", "&Memory", "&Tools", "&Debug", "&Window",
                                  "&Help"}));
    ASSERT_EQ(actions.size(), int(std::size(items)));
    for (int i = 0; i < actions.size(); ++i) {
        const auto& item = items[i];
        QAction* a = actions[i];
        SCOPED_TRACE(item.text);
        EXPECT_EQ(a->parent() == nullptr, false);
        if (!*item.text) {
            EXPECT_TRUE(a->isSeparator());
            continue;
        }
        EXPECT_EQ(a->text(), QString::fromLatin1(item.text));
        EXPECT_EQ(a->property("id").toInt(), item.id);
        EXPECT_EQ(a->statusTip(), QString::fromLatin1(item.prompt));
        EXPECT_EQ(a->isEnabled(), item.enabled);
    }
    const struct {
        int id;
        QKeySequence key;
    } keys[] = {{57601, QKeySequence(Qt::CTRL | Qt::Key_O)},
                {32780, QKeySequence(Qt::Key_F10)},
                {1102, QKeySequence(Qt::Key_F11)},
                {1124, QKeySequence(Qt::CTRL | Qt::Key_T)},
                {32828, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::ALT | Qt::Key_Clear)}};
    for (const auto& k : keys) {
        EXPECT_EQ(Frame().Action(k.id)->shortcut(), k.key) << k.id;
        EXPECT_EQ(Frame().Action(k.id)->shortcutContext(), Qt::ApplicationShortcut) << k.id;
    }
}

// F10 and F11 act from the inspection windows and the panel's field too,
// while what is typed into a field stays there.
TEST_F(App, KeysActFromEveryWindowAndLeaveFieldsTheirText) {
    Start();
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_count")));
    View().Button(CHc11View::IDC_CPU)->click();
    View().Button(CHc11View::IDC_VIEW_CODE)->click();
    QWidget* windows[] = {View().Mcu(), View().CodeView()};
    for (QWidget* w : windows) {
        SCOPED_TRACE(w->windowTitle().toStdString());
        w->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(w));
        QWidget* focus = w->focusWidget() ? w->focusWidget() : w;
        const uint32_t cycles = Cpu().cycleCount;
        QTest::keyClick(focus, Qt::Key_F10);
        EXPECT_GT(Cpu().cycleCount, cycles);
        QTest::keyClick(focus, Qt::Key_F11);
        EXPECT_TRUE(View().ShowsRunning());
        QTest::keyClick(focus, Qt::Key_F11);
        ASSERT_TRUE(WaitFor([this] { return !View().ShowsRunning(); }));
    }

    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    QLineEdit* field = View().BreakpointEdit();
    field->setFocus();
    QTest::keyClicks(field, QStringLiteral("g 1"));
    EXPECT_EQ(field->text(), QStringLiteral("g 1"));
    const uint32_t cycles = Cpu().cycleCount;
    QTest::keyClick(field, Qt::Key_F10);
    EXPECT_GT(Cpu().cycleCount, cycles);
    EXPECT_EQ(field->text(), QStringLiteral("g 1"));
    View().Mcu()->Show(false);
    View().CodeView()->Show(false);
}

TEST_F(App, SerialTerminalCommandShowsTheWindow) {
    Start();
    CSerialTerminalDialog* terminal = Frame().View()->SerialTerminal();
    ASSERT_NE(terminal, nullptr);
    EXPECT_FALSE(terminal->IsShown());
    Frame().Action(CHc11View::IDC_SERIAL_TERMINAL)->trigger();
    EXPECT_TRUE(terminal->IsShown());
    EXPECT_TRUE(terminal->isVisible());
    terminal->Show(false);
}

// Docked, a control key typed into the terminal goes to the program, not to
// the menu command that shares it; keys that type nothing keep their commands.
TEST_F(App, DockedTerminalKeepsControlKeysForTheProgram) {
    Start();
    CSerialTerminalDialog* terminal = Frame().View()->SerialTerminal();
    Frame().Action(CHc11View::IDC_SERIAL_TERMINAL)->trigger();
    ASSERT_FALSE(terminal->isWindow());
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    terminal->Screen()->setFocus();
    const size_t before = Cpu().Unit<CSci>().InputQueued();
    QTest::keyClick(terminal->Screen(), Qt::Key_T, Qt::ControlModifier);
    QTest::keyClick(terminal->Screen(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(Cpu().Unit<CSci>().InputQueued(), before + 1);
    EXPECT_TRUE(terminal->IsShown());
    terminal->Show(false);
}

TEST_F(App, KeysStepAndStartButGDoesNothing) {
    Start();
    Frame().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Frame()));
    const uint32_t cycles = Cpu().cycleCount;
    QTest::keyClick(&Frame(), Qt::Key_G);
    QTest::keyClick(&Frame(), Qt::Key_Space);
    EXPECT_EQ(Cpu().cycleCount, cycles);
    QTest::keyClick(&Frame(), Qt::Key_F10);
    EXPECT_GT(Cpu().cycleCount, cycles);

    QTest::keyClick(&Frame(), Qt::Key_F11);
    EXPECT_TRUE(View().ShowsRunning());
    // While running: Step, Load and Close are off, F10 does nothing.
    EXPECT_FALSE(Frame().Action(32780)->isEnabled());
    EXPECT_FALSE(Frame().Action(57601)->isEnabled());
    EXPECT_FALSE(Frame().Action(32826)->isEnabled());
    QTest::keyClick(&Frame(), Qt::Key_F11);
    ASSERT_TRUE(WaitFor([this] { return !View().ShowsRunning(); }));
    EXPECT_TRUE(Frame().Action(32780)->isEnabled());
    EXPECT_TRUE(Frame().Action(57601)->isEnabled());
    EXPECT_TRUE(Frame().Action(32826)->isEnabled());

    QTest::keyClick(&Frame(), Qt::Key_Clear,
                    Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    Frame().Action(32827)->trigger();
    EXPECT_EQ(messages.shown,
              (QStringList{"Show PARDIX now", "This command is not currently implemented"}));
}

// The status bar says whether the program runs, where and why it stopped,
// and the E-clock count, which moves during a run too.
TEST_F(App, StatusSaysWhereAndWhyARunStopped) {
    Start();
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_count")));
    QLabel* state = Frame().ReadyPane();
    QLabel* cycles = Frame().CyclePane();
    const auto count = [this] { return QStringLiteral("E cycles: %1").arg(Cpu().cycleCount); };
    EXPECT_EQ(state->text(), QStringLiteral("The Pardix is ready"));
    EXPECT_EQ(cycles->text(), count());
    View().Button(CHc11View::IDC_STEP)->click();
    EXPECT_EQ(cycles->text(), count());
    EXPECT_EQ(state->text(), QStringLiteral("Stopped at 8003 (step)"));
    View().Button(CHc11View::IDC_RESET)->click();
    EXPECT_EQ(state->text(), QStringLiteral("Stopped at 8000 (reset)"));
    EXPECT_EQ(cycles->text(), count());

    QTest::keyClicks(View().BreakpointEdit(), QStringLiteral("8010"));
    View().Button(CHc11View::IDC_RUN)->click();
    EXPECT_EQ(state->text(), QStringLiteral("Running"));
    ASSERT_TRUE(WaitFor([this] { return !View().ShowsRunning(); }));
    EXPECT_EQ(state->text(), QStringLiteral("Stopped at 8010 (breakpoint)"));
    EXPECT_EQ(cycles->text(), count());

    View().BreakpointEdit()->clear();
    View().Button(CHc11View::IDC_RUN)->click();
    const QString before = cycles->text();
    EXPECT_TRUE(WaitFor([&] { return cycles->text() != before; }, 5000)) << "live during a run";
    EXPECT_TRUE(View().ShowsRunning());
    View().Button(CHc11View::IDC_RUN)->click();
    ASSERT_TRUE(WaitFor([this] { return !View().ShowsRunning(); }));
    const QString pc = QStringLiteral("%1").arg(Cpu().PC, 4, 16, QLatin1Char('0')).toUpper();
    EXPECT_EQ(state->text(), QStringLiteral("Stopped at ") + pc);
    EXPECT_EQ(cycles->text(), count());

    for (int id :
         {CHc11View::IDC_RUN, CHc11View::IDC_STEP, CHc11View::IDC_IRQ, CHc11View::IDC_XIRQ})
        EXPECT_FALSE(View().Button(id)->toolTip().isEmpty()) << id;
    EXPECT_TRUE(View().Button(CHc11View::IDC_RUN)->toolTip().contains(QStringLiteral("F11")));
    EXPECT_TRUE(View().Button(CHc11View::IDC_STEP)->toolTip().contains(QStringLiteral("F10")));
}

TEST_F(App, OpenSetsUpEachBoard) {
    Start();
    const struct {
        int modeIndex;
        const char* start;
        uint16_t pc;
        int boardMode;
        const char* program;  // one that fits the board's memory
    } cases[] = {
        {2, "8000", 0x8000, 3, "app_count"},
        {1, "8000", 0x0000, 2, "app_count"},
        {0, "C000", 0xC000, 1, "blink_pb0"},
        {2, "zz", 0x0000, 3, "app_count"},  // unreadable start address
        {2, "80", 0x0080, 3, "app_count"},
    };
    std::string previous;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        answer.modeIndex = c.modeIndex;
        answer.startText = QString::fromLatin1(c.start);
        app->Doc().breakpoint = 0x1234;
        ASSERT_TRUE(app->OpenDocumentFile(Program(c.program)));
        EXPECT_EQ(Cpu().PC, c.pc);
        EXPECT_EQ(Board(app->Doc()).boardMode, c.boardMode);
        // A load of another program clears the panel's breakpoint; the same
        // program again keeps it.
        EXPECT_EQ(app->Doc().breakpoint.load(), previous == c.program ? 0x1234 : -1);
        EXPECT_EQ(Title(), QString::fromLatin1(c.program) + QStringLiteral(".s19 - 6811 Pardix"));
        previous = c.program;
    }
    // Program data on a board with RAM at 0x8000.
    EXPECT_EQ(Cpu().memory.Read(0x8000), 0x7C);
}

// The real dialog names the file, offers its S9 entry point, and Escape or
// Cancel abandon the load: nothing is reset, loaded or taken.
TEST_F(App, ModeDialogNamesTheFileAndCancelAbandonsTheLoad) {
    Start();
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_irq")));
    View().Button(CHc11View::IDC_STEP)->click();
    const uint16_t pc = Cpu().PC;
    const uint32_t cycles = Cpu().cycleCount;
    app->Doc().askMode = CVelmoraDoc().askMode;  // the real dialog
    for (bool escape : {true, false}) {
        QString title, file, entry, start;
        OnNextModal([&](QWidget* modal) {
            title = modal->windowTitle();
            auto* mode = qobject_cast<CModeDialog*>(modal);
            ASSERT_NE(mode, nullptr);
            file = mode->FileLabel()->text();
            entry = mode->EntryLabel()->text();
            start = mode->StartEdit()->text();
            mode->ModeCombo()->setCurrentIndex(2);  // changed, then abandoned
            if (escape)
                QTest::keyClick(modal, Qt::Key_Escape);
            else
                mode->CancelButton()->click();
        });
        EXPECT_FALSE(app->OpenDocumentFile(Program("app_count")));
        EXPECT_EQ(title, QStringLiteral("Set HC11 Mode"));
        EXPECT_EQ(file, QStringLiteral("app_count.s19"));
        EXPECT_EQ(entry, QStringLiteral("S9 entry point: 8000"));
        EXPECT_EQ(start, QStringLiteral("8000")) << "the entry point is offered";
        EXPECT_EQ(Title(), QStringLiteral("app_irq.s19 - 6811 Pardix"));
        EXPECT_EQ(Cpu().PC, pc);
        EXPECT_EQ(Cpu().cycleCount, cycles);
        EXPECT_EQ(app->RecentFiles().size(), 1);
    }
}

// A board file chosen in the mode dialog: the program loads on its chip and
// memory, and the next open of the file offers that board again.
TEST_F(App, ABoardFileChosenForAProgramIsItsBoardAndIsRemembered) {
    Start();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("lab.toml"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "name = \"Lab 32K\"\nchip = \"A1\"\nmode = \"expanded\"\n"
            "[[memory]]\nkind = \"ram\"\nfrom = 0x8000\nto = 0xFFFF\n");
    }
    std::string offeredBoard;
    app->Doc().askMode = [&](const CVelmoraDoc::ModeQuestion& q, int& index, QString& text,
                             std::array<uint8_t, 3>&) {
        EXPECT_NE(q.boards, nullptr);
        if (!q.boards) return false;
        EXPECT_GE(q.boards->size(), 3u);
        offeredBoard = (*q.boards)[size_t(index)].name;
        if (offeredBoard != "Lab 32K") {  // as "Open Board File..." does
            SBoardDescription board;
            SBoardError error;
            EXPECT_TRUE(BoardFile::ReadFile(path.toStdString(), board, error)) << error.Text();
            q.boards->push_back(board);
            index = int(q.boards->size()) - 1;
            text = QStringLiteral("8000");
        }
        return true;
    };
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_count")));
    EXPECT_EQ(offeredBoard, "Brief Case");
    EXPECT_EQ(Board(app->Doc()).Description().name, "Lab 32K");
    EXPECT_EQ(std::string(Board(app->Doc()).Chip().name), "A1");
    EXPECT_EQ(Cpu().PC, 0x8000);
    EXPECT_EQ(Cpu().memory.Read(0x8000), 0x7C);
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_count")));
    EXPECT_EQ(offeredBoard, "Lab 32K");
}

// Each file's last board and start address come back at its next open.
TEST_F(App, ModeAnswersAreRememberedForEachFile) {
    Start();
    answer.modeIndex = 1;
    answer.startText = QStringLiteral("C000");
    const QString other = Copy("app_count", QStringLiteral("other.s19"));
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_count")));
    EXPECT_EQ(answer.offeredIndex, 0);
    EXPECT_EQ(answer.offeredText, QStringLiteral("8000"));  // from S9
    EXPECT_EQ(answer.question.fileName, QStringLiteral("app_count.s19"));
    ASSERT_TRUE(answer.question.entryPoint);
    EXPECT_EQ(*answer.question.entryPoint, 0x8000);

    answer.modeIndex = 2;
    answer.startText = QStringLiteral("8004");
    ASSERT_TRUE(app->OpenDocumentFile(other));
    EXPECT_EQ(answer.offeredIndex, 0);
    EXPECT_EQ(answer.offeredText, QStringLiteral("8000"));

    ASSERT_TRUE(app->OpenDocumentFile(Program("app_count")));
    EXPECT_EQ(answer.offeredIndex, 1);
    EXPECT_EQ(answer.offeredText, QStringLiteral("C000"));
    answer.cancel = true;
    EXPECT_FALSE(app->OpenDocumentFile(other));
    EXPECT_EQ(answer.offeredIndex, 2);
    EXPECT_EQ(answer.offeredText, QStringLiteral("8004"));

    // The memory outlives the program.
    app.reset();
    Start();
    answer.cancel = true;
    EXPECT_FALSE(app->OpenDocumentFile(other));
    EXPECT_EQ(answer.offeredIndex, 2);
    EXPECT_EQ(answer.offeredText, QStringLiteral("8004"));
}

TEST_F(App, EndingDecidesWhetherAFileIsLoaded) {
    Start();
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_irq")));
    const struct {
        const char* name;
        bool loads;
    } cases[] = {{"upper.S19", true}, {"nodots19", true}, {"text.txt", false}, {"mixed.s1", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        {
            CMachineGate::Access access(app->Doc().gate);
            access.Cpu().memory.Write(0x8000, 0);
        }
        const int asked = answer.asked;
        const QStringList recent = app->RecentFiles();
        const QString title = Title();
        problems.clear();
        EXPECT_EQ(app->OpenDocumentFile(Copy("app_count", QString::fromLatin1(c.name))), c.loads);
        EXPECT_EQ(answer.asked - asked, c.loads ? 1 : 0);
        EXPECT_EQ(Cpu().memory.Read(0x8000), c.loads ? 0x7C : 0) << c.name;
        if (c.loads) {
            EXPECT_EQ(Title(), QString::fromLatin1(c.name) + QStringLiteral(" - 6811 Pardix"));
            EXPECT_TRUE(problems.empty());
            continue;
        }
        // Nothing read: neither the title nor the recent files take the file,
        // and the user is told why.
        EXPECT_EQ(Title(), title);
        EXPECT_EQ(app->RecentFiles(), recent);
        ASSERT_EQ(problems.size(), 1u);
        const QString expected =
            QString::fromLatin1(c.name) +
            QStringLiteral(
                ": not read: only a file whose name ends in .s19, or an ELF executable, is loaded");
        EXPECT_EQ(problems[0].problems, QStringList{expected});
        EXPECT_EQ(Frame().statusBar()->currentMessage(), expected);
    }
}

TEST_F(App, FailedOpenKeepsTheTitleAndSaysWhy) {
    Start();
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_count")));
    // Line 3 of the file: last byte of the checksum changed.
    QFile good(Program("app_count"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = good.readAll().split('\n');
    QByteArray& record = lines[2];
    const qsizetype last = record.trimmed().size() - 1;
    record[last] = record[last] == '0' ? '1' : '0';
    const QString bad = Write(QStringLiteral("bad.s19"), lines.join('\n'));
    {
        CMachineGate::Access access(app->Doc().gate);
        access.Cpu().memory.Write(0x8010, 0);
    }
    app->Doc().breakpoint = 0x8010;
    const QStringList recent = app->RecentFiles();

    EXPECT_FALSE(app->OpenDocumentFile(bad));
    EXPECT_EQ(Title(), QStringLiteral("app_count.s19 - 6811 Pardix"));
    EXPECT_EQ(Frame().statusBar()->currentMessage(),
              QStringLiteral("bad.s19:3: checksum mismatch (record loaded)"));
    EXPECT_EQ(Cpu().memory.Read(0x8010), 0x4C);  // the record is in memory
    EXPECT_EQ(Cpu().PC, 0x8000);
    EXPECT_EQ(app->Doc().breakpoint.load(), 0x8010);
    EXPECT_EQ(app->RecentFiles(), recent);
    EXPECT_TRUE(messages.shown.isEmpty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].name, QStringLiteral("bad.s19"));
    EXPECT_EQ(problems[0].problems,
              QStringList{QStringLiteral("bad.s19:3: checksum mismatch (record loaded)")});

    // Every problem is listed, each with its line.
    lines[1] = "S1zz";
    QByteArray& another = lines[3];
    const qsizetype end = another.trimmed().size() - 1;
    another[end] = another[end] == '0' ? '1' : '0';
    ASSERT_FALSE(app->OpenDocumentFile(Write(QStringLiteral("worse.s19"), lines.join('\n'))));
    ASSERT_EQ(problems.size(), 2u);
    ASSERT_EQ(problems[1].problems.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(problems[1].problems[i].startsWith(QStringLiteral("worse.s19:%1: ").arg(i + 2)))
            << problems[1].problems[i].toStdString();
    EXPECT_EQ(Frame().statusBar()->currentMessage(), problems[1].problems.front());

    // A file that cannot be read: a message, nothing else.
    EXPECT_FALSE(app->OpenDocumentFile(dir.filePath(QStringLiteral("missing.s19"))));
    EXPECT_EQ(messages.shown.size(), 1);
    EXPECT_EQ(Title(), QStringLiteral("app_count.s19 - 6811 Pardix"));
}

TEST_F(App, SecondOpenReusesTheWindows) {
    Start();
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_count")));
    CPortDialog* portA = View().Port(0);
    CMemoryWatchDialog* watch = View().MemoryWatch();
    View().Button(CHc11View::IDC_PORT_A)->click();
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_irq")));
    EXPECT_EQ(View().Port(0), portA);
    EXPECT_EQ(View().MemoryWatch(), watch);
    EXPECT_TRUE(portA->isVisible());
    EXPECT_FALSE(watch->isVisible());
    EXPECT_EQ(Frame().findChildren<CPortDialog*>().size(), 5);
    portA->Show(false);
}

TEST_F(App, CloseKeepsTheMachine) {
    Start();
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_count")));
    QTest::keyClicks(View().BreakpointEdit(), QStringLiteral("8010"));
    View().Button(CHc11View::IDC_STEP)->click();
    View().Button(CHc11View::IDC_STEP)->click();
    const uint16_t pc = Cpu().PC;
    const uint8_t a = Cpu().A;
    const QStringList recent = app->RecentFiles();
    Frame().Action(CVelmoraDoc::ID_FILE_CLOSE)->trigger();
    EXPECT_EQ(Title(), QStringLiteral("Untitled - 6811 Pardix"));
    EXPECT_EQ(Cpu().PC, pc);
    EXPECT_EQ(Cpu().A, a);
    EXPECT_EQ(Cpu().memory.Read(0x8000), 0x7C);
    EXPECT_EQ(app->Doc().breakpoint.load(), 0x8010);
    EXPECT_EQ(app->RecentFiles(), recent);
}

TEST_F(App, RecentFilesHoldFourMostRecentFirst) {
    Start();
    QStringList paths;
    for (const char* name : {"a.s19", "b.s19", "c.s19", "d.s19", "e.s19"}) {
        paths << Copy("app_count", QString::fromLatin1(name));
        ASSERT_TRUE(app->OpenDocumentFile(paths.last()));
    }
    EXPECT_EQ(app->RecentFiles(), (QStringList{paths[4], paths[3], paths[2], paths[1]}));
    // Opening one of them moves it to the front.
    ASSERT_TRUE(app->OpenDocumentFile(paths[2]));
    const QStringList expected{paths[2], paths[4], paths[3], paths[1]};
    EXPECT_EQ(app->RecentFiles(), expected);

    const QList<QAction*> entries = Frame().RecentFileActions();
    ASSERT_EQ(entries.size(), 4);
    EXPECT_TRUE(entries[0]->text().startsWith(QStringLiteral("&1 ")));
    EXPECT_TRUE(entries[0]->text().endsWith(QStringLiteral("c.s19")));
    EXPECT_FALSE(Frame().Action(CMainFrame::ID_FILE_MRU_FILE1)->isVisible());

    // An entry opens its file; the list survives the program.
    entries[3]->trigger();
    EXPECT_EQ(Title(), QStringLiteral("b.s19 - 6811 Pardix"));
    app.reset();
    CVelmoraApp again;
    ASSERT_TRUE(again.InitInstance());
    EXPECT_EQ(again.RecentFiles(), (QStringList{paths[1], paths[2], paths[4], paths[3]}));
    EXPECT_EQ(Settings().value(QStringLiteral("Recent File List/File1")).toString(), paths[1]);
}

TEST_F(App, DroppedFileOpensUnlessRunning) {
    Start();
    const QString path = Copy("app_count", QStringLiteral("dropped.s19"));
    Drop(path);
    EXPECT_EQ(Title(), QStringLiteral("dropped.s19 - 6811 Pardix"));
    EXPECT_EQ(Cpu().PC, 0x8000);

    View().RunClicked();
    const int asked = answer.asked;
    Drop(Program("app_irq"));
    EXPECT_EQ(answer.asked, asked);
    EXPECT_EQ(Title(), QStringLiteral("dropped.s19 - 6811 Pardix"));
    View().RunClicked();
    ASSERT_TRUE(WaitFor([this] { return !View().ShowsRunning(); }));
}

TEST_F(App, LoadCommandAsksForAFile) {
    Start();
    int asked = 0;
    app->chooseFile = [&] {
        ++asked;
        return asked == 1 ? QString() : Program("app_irq");
    };
    Frame().Action(CVelmoraDoc::ID_FILE_OPEN)->trigger();  // cancelled
    EXPECT_EQ(Title(), QStringLiteral("Untitled - 6811 Pardix"));
    Frame().Action(CVelmoraDoc::ID_FILE_OPEN)->trigger();
    EXPECT_EQ(Title(), QStringLiteral("app_irq.s19 - 6811 Pardix"));
    EXPECT_EQ(asked, 2);
}

TEST_F(App, AboutBoxHasItsTextsAndADisabledMore) {
    Start();
    QString title, version, licence;
    bool moreEnabled = true;
    OnNextModal([&](QWidget* modal) {
        title = modal->windowTitle();
        auto* about = qobject_cast<CAboutDlg*>(modal);
        ASSERT_NE(about, nullptr);
        version = about->findChild<QLabel*>(QStringLiteral("version"))->text();
        licence = about->findChild<QLabel*>(QStringLiteral("licence"))->text();
        moreEnabled = about->MoreButton()->isEnabled();
        about->OkButton()->click();
    });
    Frame().Action(CMainFrame::ID_APP_ABOUT)->trigger();
    EXPECT_EQ(title, QStringLiteral("About the Pardix"));
    EXPECT_EQ(version, QStringLiteral("6811 Pardix Version 1.52"));
    EXPECT_TRUE(licence.contains(QStringLiteral("GPL-3.0-or-later"))) << licence.toStdString();
    EXPECT_FALSE(moreEnabled);
}

TEST_F(App, CommandLineFileIsOpenedBeforeTheWindowShows) {
    bool frameVisible = true;
    OnNextModal([&](QWidget* modal) {
        auto* mode = qobject_cast<CModeDialog*>(modal);
        ASSERT_NE(mode, nullptr);
        frameVisible = app->Frame()->isVisible();
        mode->ModeCombo()->setCurrentIndex(2);
        mode->StartEdit()->setText(QStringLiteral("8000"));
        mode->OkButton()->click();
    });
    app = std::make_unique<CVelmoraApp>();
    ASSERT_TRUE(app->InitInstance(Program("app_count")));
    EXPECT_FALSE(frameVisible);
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(Title(), QStringLiteral("app_count.s19 - 6811 Pardix"));
    EXPECT_EQ(Cpu().PC, 0x8000);
    EXPECT_EQ(app->RecentFiles().size(), 1);

    // A command-line file that cannot be opened: a message, then the empty
    // simulator.
    QString caption;
    OnNextModal([&](QWidget* modal) {
        caption = modal->windowTitle();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    CVelmoraApp failing;
    EXPECT_TRUE(failing.InitInstance(dir.filePath(QStringLiteral("missing.s19"))));
    EXPECT_EQ(caption, QStringLiteral("Velmora"));
    EXPECT_TRUE(failing.Frame()->isVisible());
    EXPECT_EQ(failing.Frame()->windowTitle(), QStringLiteral("Untitled - 6811 Pardix"));
    EXPECT_TRUE(failing.RecentFiles().isEmpty() ||
                !failing.RecentFiles().contains(dir.filePath(QStringLiteral("missing.s19"))));
}

// A command-line file with problems: the real problem list comes up with
// every line, can be copied, and the simulator opens with the file untaken.
TEST_F(App, CommandLineFileWithProblemsListsThemAndOpensTheSimulator) {
    QFile good(Program("app_count"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = good.readAll().split('\n');
    lines[1] = "S1zz";
    lines[3] = "S113";
    const QString bad = Write(QStringLiteral("two.s19"), lines.join('\n'));
    QString summary, text;
    OnNextModal([&](QWidget* modal) {
        if (auto* mode = qobject_cast<CModeDialog*>(modal)) {
            mode->OkButton()->click();
            OnNextModal([&](QWidget* next) {
                auto* list = qobject_cast<CLoadProblemsDialog*>(next);
                ASSERT_NE(list, nullptr) << next->metaObject()->className();
                summary = list->Summary()->text();
                text = list->ProblemText()->toPlainText();
                EXPECT_TRUE(list->ProblemText()->isReadOnly());
                list->CopyButton()->click();
                QTest::keyClick(list->ProblemText(), Qt::Key_Return);  // the default: OK
            });
        }
    });
    app = std::make_unique<CVelmoraApp>();
    ASSERT_TRUE(app->InitInstance(bad));
    EXPECT_TRUE(Frame().isVisible());
    EXPECT_EQ(Title(), QStringLiteral("Untitled - 6811 Pardix"));
    EXPECT_TRUE(app->RecentFiles().isEmpty());
    // The program lives at 0x8000, where "Brief Case" has no memory.
    EXPECT_EQ(summary, QStringLiteral("two.s19 did not load cleanly: 3 problems."));
    const QStringList listed = text.split(QLatin1Char('\n'));
    ASSERT_EQ(listed.size(), 3);
    EXPECT_TRUE(listed[0].startsWith(QStringLiteral("two.s19:2: ")));
    EXPECT_TRUE(listed[1].startsWith(QStringLiteral("two.s19:4: ")));
    EXPECT_TRUE(listed[2].contains(QStringLiteral(": no memory there on Brief Case")))
        << listed[2].toStdString();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), text);
    EXPECT_EQ(Frame().statusBar()->currentMessage(), listed[0]);
}

// The workbench as a user sees it after a load with problems and a run to a
// breakpoint (grabbed when VELMORA_GRAB_DIR is set).
TEST_F(App, WorkbenchLook) {
    Start();
    app->Doc().askMode = CVelmoraDoc().askMode;
    app->showProblems = [this](const QString& name, const QStringList& list) {
        CLoadProblemsDialog dialog(name, list, &Frame());
        dialog.exec();
    };
    OnNextModal([&](QWidget* modal) {
        auto* mode = qobject_cast<CModeDialog*>(modal);
        ASSERT_NE(mode, nullptr);
        mode->ModeCombo()->setCurrentIndex(2);
        mode->StartEdit()->setText(QStringLiteral("$8000x"));
        mode->OkButton()->click();
        Grab(modal, "mode-refused");
        mode->StartEdit()->setText(QStringLiteral("$8000"));
        mode->OkButton()->click();
    });
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_count")));
    Frame().resize(900, 500);
    QTest::keyClicks(View().BreakpointEdit(), QStringLiteral("8010"));
    View().Button(CHc11View::IDC_RUN)->click();
    ASSERT_TRUE(WaitFor([this] { return !View().ShowsRunning(); }));
    Grab(&Frame(), "frame-stopped");

    QFile good(Program("app_count"));
    ASSERT_TRUE(good.open(QIODevice::ReadOnly));
    QList<QByteArray> lines = good.readAll().split('\n');
    lines[1] = "S1zz";
    lines[2] = "S113";
    OnNextModal([&](QWidget* modal) {
        auto* mode = qobject_cast<CModeDialog*>(modal);
        ASSERT_NE(mode, nullptr);
        Grab(modal, "mode");
        mode->OkButton()->click();
        OnNextModal([&](QWidget* next) {
            Grab(next, "load-problems");
            QTest::keyClick(next, Qt::Key_Escape);
        });
    });
    EXPECT_FALSE(app->OpenDocumentFile(Write(QStringLiteral("broken.s19"), lines.join('\n'))));
    Grab(&Frame(), "frame-problem");

    // Every window open in its first place, then the code view floating.
    Frame().resize(1600, 1000);
    app->Doc().askMode = [](const CVelmoraDoc::ModeQuestion&, int& index, QString& text,
                            std::array<uint8_t, 3>&) {
        index = 2;
        text = QStringLiteral("8000");
        return true;
    };
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_count")));
    for (int id : {CHc11View::IDC_CPU, CHc11View::IDC_BROWSE_MEM, CHc11View::IDC_MEMORY_WATCH,
                   CHc11View::IDC_VIEW_CODE, CHc11View::IDC_REGISTERS, CHc11View::IDC_DISPLAY,
                   CHc11View::IDC_PORT_A, CHc11View::IDC_PORT_B, CHc11View::IDC_PIN_SCOPE})
        View().Button(id)->click();
    View().Button(CHc11View::IDC_STEP)->click();
    Grab(&Frame(), "frame-docked");
    for (CModelessWindow* w : Frame().findChildren<CModelessWindow*>())
        w->Show(false);
}

// Every window of the panel is a dock of the main window: shown and hidden
// by the panel as before, closed by its close box, floating or docked, put
// back by Reset Layout.
TEST_F(App, WindowsAreDocksThatFloatAndResetTheirLayout) {
    Start();
    const QList<QDockWidget*> docks = Frame().findChildren<QDockWidget*>();
    ASSERT_EQ(docks.size(), 21);  // the panel's 17 and the debugger's 4
    for (QDockWidget* d : docks) {
        SCOPED_TRACE(d->objectName().toStdString());
        auto* w = qobject_cast<CModelessWindow*>(d->widget());
        ASSERT_NE(w, nullptr);
        EXPECT_FALSE(w->isWindow());
        EXPECT_FALSE(d->isVisible());
        EXPECT_EQ(d->windowTitle(), w->windowTitle());
    }
    EXPECT_EQ(Frame().dockWidgetArea(View().CodeView()->Dock()), Qt::RightDockWidgetArea);
    EXPECT_EQ(Frame().dockWidgetArea(View().Mcu()->Dock()), Qt::RightDockWidgetArea);
    EXPECT_EQ(Frame().dockWidgetArea(View().MemoryWindow()->Dock()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(Frame().dockWidgetArea(View().MemoryWatch()->Dock()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(Frame().dockWidgetArea(View().Port(1)->Dock()), Qt::RightDockWidgetArea);
    EXPECT_EQ(Frame().dockWidgetArea(View().SerialTerminal()->Dock()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(Frame().dockWidgetArea(View().LogicAnalyzer()->Dock()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(Frame().dockWidgetArea(View().SpiWindow()->Dock()), Qt::RightDockWidgetArea);
    CDebugUi& debug = *Frame().DebugUi();
    EXPECT_EQ(Frame().dockWidgetArea(debug.Disassembly()->Dock()), Qt::RightDockWidgetArea);
    View().CodeView()->Show(true);
    debug.Disassembly()->Show(true);
    EXPECT_TRUE(Frame()
                    .tabifiedDockWidgets(View().CodeView()->Dock())
                    .contains(debug.Disassembly()->Dock()))
        << "the disassembly is a tab beside the source";
    View().CodeView()->Show(false);
    debug.Disassembly()->Show(false);
    EXPECT_EQ(Frame().dockWidgetArea(debug.Breakpoints()->Dock()), Qt::BottomDockWidgetArea);
    EXPECT_EQ(Frame().dockWidgetArea(debug.CallStack()->Dock()), Qt::RightDockWidgetArea);
    EXPECT_EQ(Frame().dockWidgetArea(debug.Trace()->Dock()), Qt::BottomDockWidgetArea);

    View().Button(CHc11View::IDC_PORT_A)->click();
    View().Button(CHc11View::IDC_PORT_B)->click();
    QDockWidget* a = View().Port(0)->Dock();
    QDockWidget* b = View().Port(1)->Dock();
    EXPECT_TRUE(a->isVisible());
    EXPECT_TRUE(View().Port(0)->isVisible());
    // Once the window has made room for them.
    WaitFor([&] {
        return !a->geometry().intersects(b->geometry()) &&
               !a->geometry().intersects(Frame().centralWidget()->geometry());
    });
    EXPECT_FALSE(a->geometry().intersects(b->geometry())) << "Port B does not cover Port A";
    EXPECT_FALSE(a->geometry().intersects(Frame().centralWidget()->geometry()))
        << "no window over the panel";

    // The close box hides the window as its Close does.
    b->close();
    EXPECT_FALSE(View().Port(1)->IsShown());
    EXPECT_FALSE(b->isVisible());

    a->setFloating(true);
    EXPECT_TRUE(a->isFloating());
    Frame().Action(CMainFrame::ID_WINDOW_RESET_LAYOUT)->trigger();
    EXPECT_FALSE(a->isFloating());
    EXPECT_TRUE(a->isVisible()) << "a reset keeps what is shown";
    EXPECT_EQ(Frame().dockWidgetArea(a), Qt::RightDockWidgetArea);
    View().Port(0)->Show(false);
}

// The arrangement, each window's floating state and place, and what is shown
// come back at the next start; a floating place off every screen does not.
TEST_F(App, LayoutIsRestoredAtTheNextStart) {
    Start();
    View().Button(CHc11View::IDC_PORT_C)->click();
    View().Button(CHc11View::IDC_CPU)->click();
    QDockWidget* port = View().Port(2)->Dock();
    port->setFloating(true);
    port->move(40, 50);
    const QRect floated = port->geometry();
    app.reset();  // saves the layout

    Start();
    port = View().Port(2)->Dock();
    EXPECT_TRUE(View().Port(2)->IsShown());
    EXPECT_TRUE(View().Mcu()->IsShown());
    EXPECT_TRUE(port->isFloating());
    EXPECT_EQ(port->geometry().topLeft(), floated.topLeft());
    EXPECT_FALSE(View().MemoryWindow()->IsShown());
    // The restored port window observes its port again.
    {
        CMachineGate::Access access(app->Doc().gate);
        access.Cpu().io.portC.SetPin(0, 1);
    }
    EXPECT_TRUE(WaitFor([this] { return View().Port(2)->LampLit(0); }, 2000));

    port->move(-20000, -20000);
    app.reset();
    Start();
    // Off every screen: docked instead, or brought onto a screen.
    port = View().Port(2)->Dock();
    bool onScreen = false;
    for (const QScreen* screen : QGuiApplication::screens())
        onScreen = onScreen || screen->availableGeometry().intersects(port->geometry());
    EXPECT_TRUE(!port->isFloating() || onScreen)
        << port->geometry().x() << "," << port->geometry().y();
    EXPECT_TRUE(port->isVisible());
    EXPECT_TRUE(View().Port(2)->IsShown());
}

TEST(ModeDialog, HoldsItsControls) {
    CModeDialog dialog;
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Set HC11 Mode"));
    EXPECT_EQ(dialog.startText, QStringLiteral("0000"));
    EXPECT_EQ(dialog.modeIndex, 0);
    QComboBox* combo = dialog.ModeCombo();
    ASSERT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(0), QStringLiteral("Brief Case"));
    EXPECT_EQ(combo->itemText(1), QStringLiteral("Rug Warrior Bootstrap"));
    EXPECT_EQ(combo->itemText(2), QStringLiteral("Rug Warrior Expanded"));
    EXPECT_FALSE(combo->isEditable());
    EXPECT_TRUE(dialog.OkButton()->isDefault());
    QStringList buttons;
    for (QPushButton* b : dialog.findChildren<QPushButton*>())
        buttons << b->text().remove(QLatin1Char('&'));
    buttons.sort();
    EXPECT_EQ(buttons, (QStringList{"Cancel", "OK", "Open Board File..."}));

    dialog.startText = QStringLiteral("0");
    OnNextModal([&](QWidget* modal) {
        EXPECT_EQ(dialog.StartEdit()->text(), QStringLiteral("0"));
        QTest::keyClicks(dialog.StartEdit(), QStringLiteral("$C000"));  // replaces the selection
        dialog.ModeCombo()->setCurrentIndex(1);
        QTest::keyClick(modal, Qt::Key_Return);  // the default button
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_EQ(dialog.startText, QStringLiteral("C000"));
    EXPECT_EQ(dialog.modeIndex, 1);
}

// The start address is read as typed in any of the usual ways; what cannot
// be read is refused with a note instead of meaning 0.
TEST(ModeDialog, StartAddressIsReadOrRefused) {
    const struct {
        const char* text;
        int value;  // -1: refused
    } cases[] = {{"C000", 0xC000},   {"$C000", 0xC000}, {"0xC000", 0xC000}, {"c0", 0xC0},
                 {" 8000 ", 0x8000}, {"zz", -1},        {"", -1},           {"$", -1},
                 {"1A2B3", -1},      {"C0 00", -1}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const std::optional<uint16_t> read = CModeDialog::ReadStart(QString::fromLatin1(c.text));
        EXPECT_EQ(read ? int(*read) : -1, c.value);
    }

    CModeDialog dialog;
    dialog.startText = QStringLiteral("0");
    bool refusedStaysUp = false;
    QString note;
    OnNextModal([&](QWidget* modal) {
        dialog.StartEdit()->setText(QStringLiteral("zz"));
        dialog.OkButton()->click();
        refusedStaysUp = modal->isVisible();
        note = dialog.ProblemLabel()->isVisible() ? dialog.ProblemLabel()->text() : QString();
        dialog.StartEdit()->setText(QStringLiteral("0x8000"));
        dialog.OkButton()->click();
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    EXPECT_TRUE(refusedStaysUp);
    EXPECT_TRUE(note.startsWith(QStringLiteral("Not a hexadecimal address"))) << note.toStdString();
    EXPECT_EQ(dialog.startText, QStringLiteral("8000"));
}

// The board chooser: a board file opened in the dialog joins the list with
// its chip and memory map shown; a broken one is refused with its place.
TEST(ModeDialog, OpensABoardFileAndShowsItsChipAndMemory) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString good = dir.filePath(QStringLiteral("lab.toml"));
    const QString bad = dir.filePath(QStringLiteral("bad.toml"));
    {
        QFile f(good);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(
            "name = \"Lab board\"\nchip = \"A8\"\nmode = \"expanded\"\n"
            "[[memory]]\nkind = \"ram\"\nfrom = 0x4000\nto = 0x7FFF\n");
    }
    {
        QFile f(bad);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("name = \"Bad\"\nchip = \"Z80\"\n");
    }
    CModeDialog dialog;
    QStringList messages;
    dialog.showMessage = [&](const QString& text) { messages << text; };
    QString next = bad;
    dialog.askBoardFile = [&] { return next; };
    EXPECT_TRUE(dialog.BoardInfo()->text().startsWith(
        QStringLiteral("Chip: 68HC11 (built-in boards), expanded mode\n")));
    EXPECT_TRUE(dialog.BoardInfo()->text().contains(QStringLiteral("On the board: C000-FFFF RAM")));
    QString info;
    OnNextModal([&](QWidget* modal) {
        dialog.OpenBoardButton()->click();
        next = good;
        dialog.OpenBoardButton()->click();
        info = dialog.BoardInfo()->text();
        QTest::keyClick(modal, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
    ASSERT_EQ(messages.size(), 1);
    EXPECT_TRUE(messages[0].startsWith(bad + QStringLiteral(":2:8: unknown chip 'Z80'")))
        << messages[0].toStdString();
    ASSERT_EQ(dialog.ModeCombo()->count(), 4);
    EXPECT_EQ(dialog.ModeCombo()->itemText(3), QStringLiteral("Lab board"));
    EXPECT_EQ(dialog.modeIndex, 3);
    ASSERT_EQ(dialog.boards.size(), 4u);
    EXPECT_EQ(dialog.boards[3].name, "Lab board");
    EXPECT_TRUE(
        info.startsWith(QStringLiteral("Chip: MC68HC11A8, expanded mode\n"
                                       "On the chip: 0000-00FF RAM, 1000-103F registers, "
                                       "B600-B7FF EEPROM, E000-FFFF ROM\n"
                                       "On the board: 4000-7FFF RAM")))
        << info.toStdString();
}

}  // namespace
