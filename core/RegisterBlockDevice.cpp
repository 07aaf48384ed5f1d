#include "core/RegisterBlockDevice.h"

#include "core/Hc11Cpu.h"

CRegisterBlockDevice::CRegisterBlockDevice(uint16_t start_, CIoRegisters& registers,
                                           CTimerUnit& timer_)
    : CMemoryDevice(start_, 63), timer(timer_) {
    for (unsigned i = 0; i < 64; ++i)
        table[i] = &registers.At(i);
}

uint8_t CRegisterBlockDevice::Read(uint16_t address) {
    timer.Sync();
    return table[uint16_t(address - start) & 63]->Read();
}

void CRegisterBlockDevice::Write(uint16_t address, uint8_t value) {
    timer.Sync();
    const unsigned offset = uint16_t(address - start) & 63;
    table[offset]->Write(value);
    // TCNT, TOC1-TOC5, TMSK2 (prescaler) and PACTL (gated accumulation) decide
    // when the timer next does more than count.
    constexpr uint64_t kSchedule = 0x3ull << 0x0E | 0x3FFull << 0x16 | 1ull << 0x24 | 1ull << 0x26;
    if (kSchedule >> offset & 1) timer.Reschedule();
}
