// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/Potentiometer.h"

#include "core/Hc11Cpu.h"
#include "devices/InputValue.h"
#include "periph/Adc.h"

void CPotentiometer::SetVolts(double v) {
    volts = v;
    if (!IsAttached()) return;
    if (CAdc* adc = Cpu().Find<CAdc>()) adc->SetInput(pin.bit, v);
}

bool CPotentiometer::SetInput(const std::string& value, std::string& error) {
    const auto v = InputValue::Number(value);
    if (!v || !CAdc::ValidLevel(*v)) {
        error = "takes volts 0 to 5, not \"" + value + "\"";
        return false;
    }
    SetVolts(*v);
    return true;
}
