// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/ModelessWindow.h"

#include <QCloseEvent>
#include <QDockWidget>
#include <QKeyEvent>
#include <QMainWindow>
#include <QPushButton>

namespace {

// The dock of a window: its close box closes the window the way the window's
// own Close does.
class CWindowDock : public QDockWidget {
public:
    CWindowDock(CModelessWindow& window_, QWidget* parent)
        : QDockWidget(window_.windowTitle(), parent), window(window_) {}

protected:
    void closeEvent(QCloseEvent* event) override {
        event->ignore();
        window.CloseWindow();
    }

private:
    CModelessWindow& window;
};

}  // namespace

CModelessWindow::CModelessWindow(QWidget* parent, Qt::WindowFlags flags) : QDialog(parent, flags) {}

void CModelessWindow::Show(bool s) {
    shown = s;
    if (s) {
        OnShow();
        if (dock) {
            show();  // the content; the dock decides what is seen
            dock->show();
            dock->raise();  // its tab comes to the front
        } else if (isMinimized()) {
            showNormal();
        } else {
            show();
        }
        raise();
    } else {
        if (dock)
            dock->hide();
        else
            hide();
        OnHide();
    }
}

QDockWidget* CModelessWindow::MakeDockable(QMainWindow* frame) {
    if (dock) return dock;
    dock = new CWindowDock(*this, frame);
    dock->setObjectName(
        QStringLiteral("%1 %2").arg(QString::fromLatin1(metaObject()->className()), windowTitle()));
    dock->setFeatures(QDockWidget::DockWidgetClosable | QDockWidget::DockWidgetMovable |
                      QDockWidget::DockWidgetFloatable);
    laidOutSize = size();
    dock->setWidget(this);  // now a child of the dock, no longer a window
    resize(laidOutSize);
    frame->addDockWidget(DefaultDockArea(), dock);
    if (shown) {
        show();
        dock->show();
    } else {
        dock->hide();
    }
    return dock;
}

void CModelessWindow::FollowDock() {
    if (dock) Show(!dock->isHidden());
}

QSize CModelessWindow::sizeHint() const {
    // Windows laid out by hand have no size hint of their own.
    if (!layout() && laidOutSize.isValid()) return laidOutSize;
    return QDialog::sizeHint();
}

void CModelessWindow::CloseWindow() {
    Show(false);
    OnClosed();
}

void CModelessWindow::closeEvent(QCloseEvent* event) {
    event->ignore();
    CloseWindow();
}

void CModelessWindow::reject() {
    CloseWindow();
}

void CModelessWindow::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && event->modifiers() == Qt::NoModifier) {
        // Not the dialog's default button: only a button that has the focus.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) button->animateClick();
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
