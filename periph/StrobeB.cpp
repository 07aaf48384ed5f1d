#include "periph/StrobeB.h"

#include "core/Hc11Cpu.h"

void CStrobeB::Pulse() {
    const uint8_t pioc = cpu.io.pioc.value;
    if (pioc & 0x10) return;
    pulseLength = 2;
    cpu.STRB.Drive(uint8_t(pioc & 0x01), PinKind::Output);
}
