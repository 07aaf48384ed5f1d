// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/ProtectedRegisters.h"

#include "periph/RegisterProtection.h"
#include "periph/Relocatable.h"

// The bits a write may change now: those implemented and not read-only, the
// special-mode bits only in the special modes, the timed bits only while
// timed writes are allowed (of which the set-any-time bits may still be set);
// in the special modes the clear-only bits can only fall.
void CProtectedRegister::Write(uint8_t v) {
    const bool special = protection.SpecialMode();
    const bool timed = protection.TimedWriteAllowed();
    unsigned open = bits.implemented & ~bits.readOnly;
    if (!special) open &= ~bits.special;
    if (!timed) open &= ~bits.timed;
    unsigned next = (value & ~open) | (v & open);
    if (!timed) next |= v & bits.setAnyTime & bits.implemented;
    if (special) next = (next & ~bits.clearOnly) | (value & v & bits.clearOnly);
    value = uint8_t(next);
}

void CHprioRegister::Write(uint8_t v) {
    const uint8_t before = value;
    CProtectedRegister::Write(v);
    if (((before ^ value) & 0x80) && bootRom) bootRom->SetPresent(value & 0x80);
}

void CInitRegister::Write(uint8_t v) {
    if (!protection.SpecialMode()) {
        if ((bits.writeOnce && written) || !protection.TimedWriteAllowed()) return;
        written = true;
    }
    Place(v);
}

void CInitRegister::Restore(uint8_t v) {
    written = false;
    Place(v);
}

void CInitRegister::Place(uint8_t v) {
    value = v;
    if (internalRam) internalRam->Relocate(uint16_t((v >> 4) * 0x1000));
    if (registerBlock) registerBlock->Relocate(uint16_t((v & 0x0F) * 0x1000));
}
