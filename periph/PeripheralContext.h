// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

class CEventScheduler;
class CInterruptRequests;
class CIoRegisters;

// What an on-chip peripheral may reach of the chip around it. A peripheral
// knows this and nothing of the processor.
//
// - io: the 64-byte register block. A peripheral's registers are objects in
//   it (CIoRegister: Read and Write are the hooks of their offsets; install
//   one with CIoRegisters::Install) whose values the peripheral keeps itself
//   and resets as a CRegisterReset, and so are the ports whose pins it
//   drives: a pin the peripheral owns is of kind Dedicated and it drives it
//   with CPort::SetPinFromFunction; it reads any pin with CPort::PinLevel.
// - cycleCount: the E-clock, in bus cycles. Read it for "now"; only a
//   catch-up may write it (see CHc11Cpu::cycleCount).
// - events: where the peripheral says "my next event is at cycle N" and is
//   synced when that cycle has come (CScheduledDevice).
// - interrupts: where the peripheral's interrupt sources are asked whether
//   they request (CInterruptRequester).
//
// Adding a peripheral (the serial port, the A/D converter, ...):
// 1. A class in periph/ made from a CPeripheralContext and, if the chip may
//    have it more than once or elsewhere, its instance's parameters from the
//    chip description (periph/ChipDescription.h: offsets, pins, the place of
//    its source in the chain). If it has timed work,
//    it derives from CScheduledDevice, attaches itself to `events` and
//    schedules its first event; Sync steps the cycles it has not seen (with
//    cycleCount reading as each cycle while it does, if it drives pins) and
//    schedules the next one. If its registers show state that moves between
//    events, their Read hook syncs it first.
// 2. If it interrupts, it derives from CInterruptRequester, attaches itself
//    to `interrupts` and returns the bit of each source whose flag and enable
//    bit are set: 1 << the source's place in the chip's chain. The vector,
//    the priority and the PSEL code are the description's
//    (SInterruptSourceInfo, declared in periph/ChipParts.h beside the unit).
//    Sources that are plain flag bits with their enable bits in a register
//    pair can attach the pair instead (CInterruptRequests::AttachFlags), as
//    the timer does.
// 3. Its register objects go into the block at their offsets, with a const
//    View that returns what Read would and changes nothing; its rows go into
//    the description (periph/ChipParts.h, periph/Chips.h) and the processor
//    (core/Hc11Cpu.cpp) makes it from there. Windows and velmora-run find it
//    by kind and instance (CHc11Cpu::Find, with the class's kUnitKind).
//    Nothing in the processor's execution loop changes.
struct CPeripheralContext {
    CIoRegisters& io;
    uint32_t& cycleCount;
    CEventScheduler& events;
    CInterruptRequests& interrupts;
};
