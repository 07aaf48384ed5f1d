// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDialog>

class QDockWidget;
class QMainWindow;

// A window that the control panel creates once, hidden, and shows and hides
// on demand. `Show` records the shown flag and shows or hides the window; the
// title bar's close box, Escape and the window's own close command hide it
// without destroying it.
//
// Inside the main window every such window lives in a dock widget
// (MakeDockable): it docks into a region of the main window or floats above
// it, and Show shows or hides the dock. The main window docks every window
// that the control panel owns (CMainFrame::DockWindows), so a new window only
// derives from this class, is made by the panel and, if the right side is
// not its place, names its DefaultDockArea. Without a main window (on its
// own, as in tests) it is a window of its own.
//
// Enter never closes the window: it presses the focused button, or does what
// the focused list or field does with it, and nothing else.
//
// A derived window fills in what it does around that: `OnShow` before it
// appears (attach observers, read the machine), `OnHide` after it is hidden,
// `OnClosed` when the user closes it, and `DefaultDockArea` for where it docks
// first.
class CModelessWindow : public QDialog {
    Q_OBJECT
public:
    explicit CModelessWindow(QWidget* parent = nullptr, Qt::WindowFlags flags = Qt::WindowFlags());

    void Show(bool shown);
    bool IsShown() const { return shown; }
    // What the window's close command, the close box and Escape do: hide it,
    // then OnClosed.
    void CloseWindow();

    // Puts the window into a dock widget of `frame`, in its default region,
    // shown or hidden as the window is; once only. The dock's object name
    // (for the saved layout) is made from the class and the title.
    QDockWidget* MakeDockable(QMainWindow* frame);
    QDockWidget* Dock() const { return dock; }
    // The region a window docks into when first shown and after a reset of
    // the layout.
    virtual Qt::DockWidgetArea DefaultDockArea() const { return Qt::RightDockWidgetArea; }
    // After the main window's layout was restored: the window takes the
    // dock's visibility as its shown state (attaching what it observes).
    void FollowDock();
    // The size the window was laid out for; what a dock offers it first.
    QSize sizeHint() const override;

protected:
    virtual void OnShow() {}
    virtual void OnHide() {}
    virtual void OnClosed() {}

    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    bool shown = false;
    QDockWidget* dock = nullptr;
    QSize laidOutSize;
};
