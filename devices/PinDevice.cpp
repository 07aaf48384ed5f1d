// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/PinDevice.h"

#include "core/Hc11Board.h"

CPinDevice::~CPinDevice() {
    if (pins) pins->Forget(*this);
}

void CPinDevice::Attach(const SDeviceContext& context) {
    Detach();
    board = &context.board;
    cpu = &context.board.cpu;
    pins = &context.pins;
    Attached();
}

void CPinDevice::Detach() {
    if (pins) pins->Forget(*this);
    pins = nullptr;
    cpu = nullptr;
    board = nullptr;
}

uint8_t CPinDevice::Level(SPinRef pin) const {
    return cpu ? cpu->io.Port(pin.port).PinLevel(pin.bit) : 0;
}

bool CPinDevice::IsOutput(SPinRef pin) const {
    return cpu && cpu->io.Port(pin.port).PinKindOf(pin.bit) != PinKind::Input;
}

bool CPinDevice::IsInput(SPinRef pin) const {
    return cpu && cpu->io.Port(pin.port).PinKindOf(pin.bit) == PinKind::Input;
}

void CPinDevice::Drive(SPinRef pin, uint8_t level) {
    if (!cpu) return;
    CPort& port = cpu->io.Port(pin.port);
    if (port.PinKindOf(pin.bit) != PinKind::Input || port.PinLevel(pin.bit) == level) return;
    port.SetPin(pin.bit, level);
}

void CPinDevice::Listen(SPinRef pin) {
    if (pins) pins->Listen(*this, pin.port, uint8_t(1u << pin.bit));
}

uint32_t CPinDevice::Now() const {
    return cpu ? cpu->cycleCount : 0;
}
