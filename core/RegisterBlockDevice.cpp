#include "core/RegisterBlockDevice.h"

#include "periph/IoRegisters.h"

CRegisterBlockDevice::CRegisterBlockDevice(uint16_t start_, CIoRegisters& registers)
    : CMemoryDevice(start_, 63) {
    for (unsigned i = 0; i < 64; ++i) table[i] = &registers.At(i);
}

uint8_t CRegisterBlockDevice::Read(uint16_t address) {
    return table[uint16_t(address - start) & 63]->Read();
}

void CRegisterBlockDevice::Write(uint16_t address, uint8_t value) {
    table[uint16_t(address - start) & 63]->Write(value);
}
