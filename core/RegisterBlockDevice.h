#pragma once

#include <array>

#include "core/MemoryDevice.h"

class CIoRegister;
class CIoRegisters;
class CTimerUnit;

// The 64-byte on-chip register block: each offset leads to a register object.
// Every access first brings the timer up to the current cycle.
class CRegisterBlockDevice : public CMemoryDevice {
public:
    CRegisterBlockDevice(uint16_t start, CIoRegisters& registers, CTimerUnit& timer);
    uint8_t Read(uint16_t address) override;
    void Write(uint16_t address, uint8_t value) override;

private:
    std::array<CIoRegister*, 64> table{};
    CTimerUnit& timer;
};
