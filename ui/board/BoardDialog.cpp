#include "ui/board/BoardDialog.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "ui/board/BoardView.h"

CBoardDialog::CBoardDialog(CMachineGate& gate, CBoardDevices& devices, QWidget* parent)
    : CModelessWindow(parent) {
    setWindowTitle(QStringLiteral("Board"));
    auto* column = new QVBoxLayout(this);
    column->setSizeConstraint(QLayout::SetFixedSize);
    view = new CBoardView(gate, devices, this);
    column->addWidget(view);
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
}

void CBoardDialog::Refresh() {
    view->Refresh();
}

void CBoardDialog::OnShow() {
    view->Rebuild();
    timer->start();
}

void CBoardDialog::OnHide() {
    timer->stop();
}
