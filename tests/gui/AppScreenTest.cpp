// SPDX-License-Identifier: GPL-3.0-or-later
// The workbench on the screen it is given (the tests run on two sizes): the
// frame stays inside the screen's available area whatever is docked, opened,
// floated or restored, and the control panel keeps its whole form.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDockWidget>
#include <QScreen>
#include <QSettings>
#include <QToolBar>
#include <QWidgetAction>
#include <QMenu>
#include <QPushButton>
#include <QTextBrowser>
#include <QFile>

#include "app/DebugUi.h"
#include "app/UserGuide.h"
#include "app/Hc11View.h"
#include "app/MainFrame.h"
#include "app/VelmoraApp.h"
#include "app/VelmoraDoc.h"
#include "AppFixture.h"
#include "ui/CodeViewDialog.h"
#include "ui/McuDialog.h"
#include "ui/ModelessWindow.h"

using namespace apptest;

namespace {

QSettings Settings() {
    return QSettings(QStringLiteral("Local AppWizard-Generated Applications"),
                     QStringLiteral("Velmora"));
}

// Every place and size the frame takes, seen through its move and resize
// events, that is not inside the screen's available area.
class OffScreenRecorder : public QObject {
public:
    explicit OffScreenRecorder(QWidget& frame_) : frame(frame_) { frame.installEventFilter(this); }
    ~OffScreenRecorder() override { frame.removeEventFilter(this); }
    QList<QRect> seen;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == &frame &&
            (event->type() == QEvent::Resize || event->type() == QEvent::Move)) {
            const QRect outer = frame.frameGeometry();
            if (!QGuiApplication::primaryScreen()->availableGeometry().contains(outer) &&
                !seen.contains(outer))
                seen.append(outer);
        }
        return false;
    }

private:
    QWidget& frame;
};

std::string Text(const QRect& r) {
    return QStringLiteral("%1,%2 %3x%4")
        .arg(r.x())
        .arg(r.y())
        .arg(r.width())
        .arg(r.height())
        .toStdString();
}

class Screen : public ::testing::Test {
protected:
    void SetUp() override { Settings().clear(); }
    void TearDown() override { recorder.reset(); }
    void Start() {
        recorder.reset();
        app = std::make_unique<CVelmoraApp>();
        ASSERT_TRUE(app->InitInstance());
        QApplication::processEvents();
    }
    CMainFrame& Frame() const { return *app->Frame(); }
    CHc11View& View() const { return *app->View(); }
    QRect Available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    QList<CModelessWindow*> Windows() const {
        QList<CModelessWindow*> all;
        for (QDockWidget* d : Frame().findChildren<QDockWidget*>())
            if (auto* w = qobject_cast<CModelessWindow*>(d->widget())) all.append(w);
        return all;
    }
    QRect Panel() const { return QRect(View().mapTo(&Frame(), QPoint(0, 0)), View().size()); }
    // Laid out and fitted: the frame inside the screen with room for what
    // its docks need, the panel's whole form shown in it.
    bool Fitted() const {
        return Available().contains(Frame().frameGeometry()) &&
               Frame().width() >= Frame().minimumSizeHint().width() &&
               Frame().height() >= Frame().minimumSizeHint().height() &&
               View().size() == View().sizeHint() && Frame().rect().contains(Panel());
    }
    // The fitted state once the layout has settled (a loaded machine may
    // take a while), and the frame never off the screen on the way there.
    void ExpectFits(const QString& when) {
        SCOPED_TRACE(when.toStdString());
        QApplication::processEvents();
        WaitFor([this] { return Fitted(); }, 20000);
        const QRect frame = Frame().frameGeometry();
        EXPECT_TRUE(Available().contains(frame))
            << Text(frame) << " on " << Available().width() << "x" << Available().height();
        EXPECT_GE(Frame().size().width(), Frame().minimumSizeHint().width());
        EXPECT_GE(Frame().size().height(), Frame().minimumSizeHint().height());
        EXPECT_GE(View().width(), View().sizeHint().width());
        EXPECT_GE(View().height(), View().sizeHint().height());
        EXPECT_TRUE(Frame().rect().contains(Panel())) << "the panel is not cut off";
        if (!recorder) {
            // From the first fitted state on.
            recorder = std::make_unique<OffScreenRecorder>(Frame());
            return;
        }
        for (const QRect& r : recorder->seen)
            ADD_FAILURE() << "the frame was at " << Text(r) << ", off the screen";
        recorder->seen.clear();
    }

    std::unique_ptr<CVelmoraApp> app;
    std::unique_ptr<OffScreenRecorder> recorder;  // on the frame of app
};

// Every window opened one after the other, then Reset Layout, then some
// floated and docked again, on a maximized and on a normal window.
TEST_F(Screen, DockingEveryWindowKeepsTheFrameOnTheScreen) {
    Start();
    ExpectFits(QStringLiteral("at the start"));
    for (CModelessWindow* w : Windows()) {
        w->Show(true);
        ExpectFits(QStringLiteral("after showing ") + w->windowTitle());
    }
    Grab(&Frame(), "screen-all-docked");
    Frame().Action(CMainFrame::ID_WINDOW_RESET_LAYOUT)->trigger();
    ExpectFits(QStringLiteral("after Reset Layout"));
    Grab(&Frame(), "screen-reset-layout");
    for (CModelessWindow* w : Windows()) {
        EXPECT_TRUE(w->IsShown());
        EXPECT_FALSE(w->Dock()->isFloating()) << w->windowTitle().toStdString();
    }

    Frame().showNormal();
    Frame().setGeometry(QRect(Available().topLeft() + QPoint(40, 40), QSize(900, 600)));
    ExpectFits(QStringLiteral("a normal window"));
    QDockWidget* logic = Windows().back()->Dock();
    for (CModelessWindow* w : Windows()) {
        w->Dock()->setFloating(true);
        EXPECT_TRUE(WaitFor(
            [&] {
                return w->Dock()->isVisible() && Available().contains(w->Dock()->frameGeometry());
            },
            20000))
            << "floating " << w->windowTitle().toStdString() << " at "
            << Text(w->Dock()->frameGeometry());
        w->Dock()->setFloating(false);
        ExpectFits(QStringLiteral("after docking ") + w->windowTitle() + QStringLiteral(" again"));
    }
    logic->setFloating(false);
    for (CModelessWindow* w : Windows()) {
        w->Show(false);
        ExpectFits(QStringLiteral("after closing ") + w->windowTitle());
    }
}

// A layout saved on a larger screen (or at a size this screen cannot take)
// comes back fitted.
TEST_F(Screen, SavedLayoutThatNoLongerFitsIsFitted) {
    Start();
    for (CModelessWindow* w : Windows())
        w->Show(true);
    QApplication::processEvents();
    Frame().showNormal();
    Frame().setGeometry(QRect(QPoint(-300, 200), Available().size() * 2));
    recorder.reset();
    app.reset();  // saves it as it is

    Start();
    for (CModelessWindow* w : Windows())
        EXPECT_TRUE(w->IsShown()) << w->windowTitle().toStdString();
    ExpectFits(QStringLiteral("restored"));
    Frame().showNormal();
    ExpectFits(QStringLiteral("restored, not maximized"));
}

// The tool bar's commands, each with its key in the tool tip.
TEST_F(Screen, ToolBarCarriesTheRunCommandsWithTheirKeys) {
    Start();
    QToolBar* bar = Frame().DebugUi()->ToolBar();
    QStringList tips;
    for (QAction* a : bar->actions())
        if (!a->isSeparator() && !qobject_cast<QWidgetAction*>(a)) tips.append(a->toolTip());
    for (const char* tip :
         {"Run (F11)", "Step (F10)", "Step Over (Shift+F10)", "Step Out (Shift+F11)",
          "Run to Cursor (Ctrl+F10)", "Reset (Ctrl+Shift+F5)"})
        EXPECT_TRUE(tips.contains(QString::fromLatin1(tip)))
            << tip << " in " << tips.join(", ").toStdString();
    // Run becomes Stop while a run goes on.
    app->Doc().askMode = [](const CVelmoraDoc::ModeQuestion&, int& index, QString& text,
                            std::array<uint8_t, 3>&) {
        index = 2;
        text = QStringLiteral("8000");
        return true;
    };
    app->View()->CodeView()->offerListing = [](const QString&) { return false; };
    ASSERT_TRUE(app->OpenDocumentFile(Program("app_count")));
    QAction* run = Frame().Action(CHc11View::IDC_RUN);
    run->trigger();
    EXPECT_EQ(run->toolTip(), QStringLiteral("Stop (F11)"));
    run->trigger();
    ASSERT_TRUE(WaitFor([this] { return !View().ShowsRunning(); }));
    EXPECT_EQ(run->toolTip(), QStringLiteral("Run (F11)"));
}

// The Window menu names every window, checked while it is shown, and shows
// or closes it.
TEST_F(Screen, WindowMenuListsEveryWindowWithItsCheckMark) {
    Start();
    QMenu* menu = Frame().WindowMenu();
    emit menu->aboutToShow();
    QMap<QString, QAction*> entries;
    for (QAction* a : menu->actions())
        if (a->isCheckable()) entries.insert(a->text(), a);
    ASSERT_EQ(entries.size(), Windows().size());
    for (CModelessWindow* w : Windows()) {
        QAction* a = entries.value(w->windowTitle());
        ASSERT_NE(a, nullptr) << w->windowTitle().toStdString();
        EXPECT_FALSE(a->isChecked());
    }
    QAction* mcu = entries.value(QStringLiteral("MCU"));
    ASSERT_NE(mcu, nullptr);
    mcu->trigger();
    EXPECT_TRUE(View().Mcu()->IsShown());
    View().Mcu()->CloseWindow();
    emit menu->aboutToShow();
    EXPECT_FALSE(mcu->isChecked()) << "closed by its own Close";
    View().Button(CHc11View::IDC_PORT_B)->click();
    emit menu->aboutToShow();
    EXPECT_TRUE(entries.value(QStringLiteral("Port B"))->isChecked());
}

// Help > Contents (F1) opens the user guide: the README and both manual
// pages.
TEST_F(Screen, HelpContentsOpensTheUserGuide) {
    Start();
    QAction* contents = Frame().Action(CMainFrame::ID_HELP_CONTENTS);
    ASSERT_TRUE(contents->isEnabled());
    EXPECT_EQ(contents->shortcut(), QKeySequence(Qt::Key_F1));
    contents->trigger();
    ASSERT_NE(Frame().Guide(), nullptr);
    EXPECT_TRUE(Frame().Guide()->isVisible());
    const QString text = Frame().Guide()->Browser()->toPlainText();
    EXPECT_TRUE(text.contains(QStringLiteral("velmora(1)")));
    EXPECT_TRUE(text.contains(QStringLiteral("velmora-run(1)")));
    EXPECT_TRUE(text.contains(QStringLiteral("SYNOPSIS")));
    EXPECT_FALSE(text.contains(QStringLiteral("\\f"))) << "no roff left";
    EXPECT_FALSE(text.contains(QStringLiteral(".TP")));
    // The README's first heading leads.
    QFile readme(QStringLiteral(VELMORA_SOURCE_DIR "/README.md"));
    ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
    const QString first = QString::fromUtf8(readme.readLine()).remove(QLatin1Char('#')).trimmed();
    EXPECT_TRUE(text.startsWith(first)) << first.toStdString();
    Grab(Frame().Guide(), "user-guide");
}

}  // namespace
