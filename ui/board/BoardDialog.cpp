#include "ui/board/BoardDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/board/BoardView.h"

CBoardDialog::CBoardDialog(CMachineGate& gate, CBoardDevices& devices, QWidget* parent)
    : CModelessWindow(parent) {
    setWindowTitle(QStringLiteral("Board"));
    auto* column = new QVBoxLayout(this);
    // The picture scrolls when the window is docked smaller than the board.
    view = new CBoardView(gate, devices);
    scroll = new QScrollArea(this);
    scroll->setWidget(view);
    scroll->setAlignment(Qt::AlignCenter);
    column->addWidget(scroll);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &CBoardDialog::CloseWindow);
    buttons->addWidget(closeButton);
    column->addLayout(buttons);
    timer = new QTimer(this);
    timer->setInterval(100);  // the views' 10 Hz
    connect(timer, &QTimer::timeout, this, &CBoardDialog::Refresh);
    view->Rebuild();
}

void CBoardDialog::DevicesChanged() {
    view->Rebuild();
    updateGeometry();
}

QSize CBoardDialog::sizeHint() const {
    // The whole board when the screen has room for it.
    const QSize board = view->size() + QSize(2 * scroll->frameWidth(), 2 * scroll->frameWidth());
    const QMargins m = contentsMargins() + layout()->contentsMargins();
    return QSize(board.width() + m.left() + m.right(), board.height() + m.top() + m.bottom() +
                                                           closeButton->sizeHint().height() +
                                                           layout()->spacing());
}

QSize CBoardDialog::minimumSizeHint() const {
    return QSize(160, 120);
}

void CBoardDialog::Refresh() {
    view->Refresh();
}

void CBoardDialog::OnShow() {
    view->Rebuild();
    // On its own the window takes the whole board, as far as the screen has
    // room; in a dock the dock decides.
    if (!Dock()) {
        QSize s = sizeHint();
        if (const QScreen* screen = this->screen())
            s = s.boundedTo(screen->availableSize() * 9 / 10);
        resize(s);
    }
    timer->start();
}

void CBoardDialog::OnHide() {
    timer->stop();
}
