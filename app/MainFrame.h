// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMainWindow>
#include <QMap>
#include <memory>

class CDebugUi;
class CDockFitter;
class CUserGuideDialog;
class CVelmoraApp;
class CVelmoraDoc;
class CHc11View;
class CModelessWindow;
class QAction;
class QKeySequence;
class QLabel;
class QMenu;
class QTimer;

// The top-level window: the menus, the accelerators, the status bar and the
// control panel as its client area. Files dropped on it are opened.
class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Command ids of the menu and accelerator commands that are not the
    // document's or the panel's.
    static constexpr int ID_APP_ABOUT = 57664;
    static constexpr int ID_APP_EXIT = 57665;
    static constexpr int ID_HELP_CONTENTS = 32804;
    static constexpr int ID_TOOLS_LOGIC_ANALYZER = 32829;
    static constexpr int ID_FILE_MRU_FILE1 = 57616;
    static constexpr int ID_TOOLS_ANALOG_INPUTS = 32830;
    static constexpr int ID_TOOLS_SPI = 32831;
    static constexpr int ID_TOOLS_BOARD = 32832;
    static constexpr int ID_WINDOW_RESET_LAYOUT = 32840;

    CMainFrame(CVelmoraApp& app, CVelmoraDoc& doc);
    ~CMainFrame() override;

    CHc11View* View() const { return view; }
    CDebugUi* DebugUi() const { return debugUi; }
    // The menu or accelerator command with this id, or null.
    QAction* Action(int id) const { return actions.value(id, nullptr); }
    QMenu* FileMenu() const { return fileMenu; }
    QMenu* WindowMenu() const { return windowMenu; }
    // Help > Contents' window, once it was opened.
    CUserGuideDialog* Guide() const { return guide; }
    // The recent-file entries now in the File menu.
    QList<QAction*> RecentFileActions() const { return recentActions; }
    // The text the status bar shows when no prompt or message is shown: the
    // state of the simulation ("The Pardix is ready", "Running", "Stopped at
    // 8010 (breakpoint)").
    QLabel* ReadyPane() const { return readyPane; }
    // The E-clock cycle count, kept current during a run too.
    QLabel* CyclePane() const { return cyclePane; }
    QLabel* IndicatorPane(int index) const { return indicators[index]; }
    // Says when the chip has reset itself; hidden until it has.
    QLabel* ResetPane() const { return resetPane; }

    // Caption: document title, dash, application title.
    void UpdateTitle();
    // Enables the commands that a run forbids.
    void UpdateCommands();
    void UpdateRecentFiles(const QStringList& files);

    // Puts every window of the panel into a dock of this frame. The first
    // time it also arranges them and restores the layout saved at the last
    // end (a saved place off every screen is ignored); later calls only dock
    // windows the panel has made since, in their default regions.
    void DockWindows();
    // Shows the frame maximized; the first time with the layout saved at the
    // last end.
    void ShowFrame();
    // "Window > Reset Layout": every window docked in its default region.
    void ResetLayout();
    // Saves the docks' arrangement and the frame's geometry in the settings.
    void SaveLayout() const;

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // After the layout has made room for what is docked: the docks are fitted
    // to the screen.
    bool event(QEvent* event) override;

private:
    QAction* AddCommand(QMenu* menu, int id, const QString& text, const QString& prompt);
    static void SetKey(QAction* action, const QKeySequence& key);
    void BuildMenus();
    void BuildStatusBar();
    // False when no layout was saved (or it cannot be read).
    bool RestoreLayout();
    void ShowCycles();
    void RunStateChanged();
    // The Window menu's entry of every window, checked while it is shown.
    void UpdateWindowList();
    void Stopped(uint16_t pc);
    // "Stopped at PC", with the reason in brackets when there is one.
    void ShowStop(uint16_t pc, const QString& why);

    CVelmoraApp& app;
    CVelmoraDoc& doc;
    CHc11View* view = nullptr;
    CDebugUi* debugUi = nullptr;
    QMap<int, QAction*> actions;
    QMenu* fileMenu = nullptr;
    QMenu* windowMenu = nullptr;
    CUserGuideDialog* guide = nullptr;
    QMap<CModelessWindow*, QAction*> windowActions;
    QAction* recentPlaceholder = nullptr;
    QAction* recentSeparator = nullptr;
    QList<QAction*> recentActions;
    bool docked = false;
    bool shownOnce = false;
    std::unique_ptr<CDockFitter> fitter;
    QLabel* readyPane = nullptr;
    QLabel* resetPane = nullptr;
    QLabel* cyclePane = nullptr;
    QTimer* runClock = nullptr;  // refreshes the cycle count while running
    QLabel* indicators[3] = {};
    const QEvent* lastKeyEvent = nullptr;
    quint64 lastKeyTime = 0;
};
