// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/pins/CharDisplayDialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>

#include "ui/pins/CharGlyphs.h"
#include "ui/pins/RepaintRequest.h"

CCharDisplayDialog::CCharDisplayDialog(CMachineGate& gate_, QWidget* parent)
    : CModelessWindow(parent), gate(gate_) {
    setWindowTitle(QStringLiteral("4 Character Display"));
    repaint = new CRepaintRequest(this, [this] { return Redraw(); });

    auto* row = new QHBoxLayout(this);
    row->setSizeConstraint(QLayout::SetFixedSize);
    // The cells sit side by side on one dark panel, like an LED display.
    auto* bezel = new QWidget(this);
    bezel->setAutoFillBackground(true);
    QPalette dark = bezel->palette();
    dark.setColor(QPalette::Window, Qt::black);
    bezel->setPalette(dark);
    auto* panel = new QHBoxLayout(bezel);
    panel->setContentsMargins(4, 3, 4, 3);
    panel->setSpacing(0);
    // Position 3 is the leftmost cell, position 0 the rightmost.
    for (int position = 3; position >= 0; --position) {
        auto* cell = new QLabel(bezel);
        cell->setFixedSize(CharGlyphs::kWidth * kScale, CharGlyphs::kHeight * kScale);
        cell->setPixmap(QPixmap::fromImage(CellImage(' ')));
        cells[position] = cell;
        drawn[position] = ' ';
        panel->addWidget(cell);
    }
    row->addWidget(bezel);
    closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setAutoDefault(false);
    connect(closeButton, &QPushButton::clicked, this, &CCharDisplayDialog::CloseWindow);
    row->addWidget(closeButton);
}

QImage CCharDisplayDialog::CellImage(uint8_t code) {
    const QImage glyph = CharGlyphs::Glyph(code);
    return glyph.scaled(glyph.size() * kScale, Qt::IgnoreAspectRatio, Qt::FastTransformation)
        .convertToFormat(QImage::Format_RGB32);
}

CCharDisplayDialog::~CCharDisplayDialog() {
    OnHide();
}

void CCharDisplayDialog::OnShow() {
    {
        CMachineGate::Access access(gate);
        observed = &access.Cpu();
        observed->STRB.observer = this;
    }
    repaint->Flush();
}

void CCharDisplayDialog::OnHide() {
    if (!observed) return;
    CMachineGate::Access access(gate);
    if (observed->STRB.observer == this) observed->STRB.observer = nullptr;
    observed = nullptr;
}

void CCharDisplayDialog::PinChanged(uint8_t level) {
    if (level != 0) return;
    // Port B's value and PC1:PC0, as the ports' Read gives them.
    device.Latch(level, observed->io.portB.Levels(), observed->io.portC.Levels());
    repaint->Request();
}

uint8_t CCharDisplayDialog::CellCode(int position) const {
    return device.CellCode(position);
}

void CCharDisplayDialog::Refresh() {
    repaint->Flush();
}

bool CCharDisplayDialog::Redraw() {
    bool changed = false;
    for (int position = 0; position < 4; ++position) {
        const uint8_t code = CellCode(position);
        if (code == drawn[position]) continue;
        drawn[position] = code;
        cells[position]->setPixmap(QPixmap::fromImage(CellImage(code)));
        changed = true;
    }
    return changed;
}
