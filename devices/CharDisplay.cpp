// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/CharDisplay.h"

#include "core/Hc11Board.h"

CCharDisplay::CCharDisplay(std::string name) : CDevice("chardisplay", std::move(name)) {
    for (auto& c : cells.code)
        c.store(' ', std::memory_order_relaxed);
}

CCharDisplay::~CCharDisplay() {
    CCharDisplay::Detach();
}

void CCharDisplay::Attach(const SDeviceContext& context) {
    Detach();
    cpu = &context.board.cpu;
    chained = cpu->STRB.observer;
    cpu->STRB.observer = this;
}

void CCharDisplay::Detach() {
    if (!cpu) return;
    if (cpu->STRB.observer == this) cpu->STRB.observer = chained;
    cpu = nullptr;
    chained = nullptr;
}

void CCharDisplay::PinChanged(uint8_t level) {
    Latch(level, cpu->io.portB.Levels(), cpu->io.portC.Levels());
    if (chained) chained->PinChanged(level);
}

void CCharDisplay::Latch(uint8_t level, uint8_t code, uint8_t positionPort) {
    if (level != 0) return;
    cells.code[positionPort & 3].store(code, std::memory_order_relaxed);
}

uint8_t CCharDisplay::CellCode(int position) const {
    const uint8_t code = cells.code[size_t(position & 3)].load(std::memory_order_relaxed);
    return code >= kFirst && code <= kLast ? code : ' ';
}

std::string CCharDisplay::Text() const {
    std::string s;
    for (int p = 3; p >= 0; --p)
        s += char(CellCode(p));
    return s;
}
