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
    table[uint16_t(address - start) & 63]->Write(value);
    timer.Reschedule();
}
