#pragma once

#include <cstdint>

class CHc11Cpu;

// Asserts STRB after every CPU write of port B, as PIOC's INVB and HNDS say.
class CStrobeB {
public:
    explicit CStrobeB(CHc11Cpu& cpu_) : cpu(cpu_) {}
    void Pulse();
    uint8_t pulseLength = 0;

private:
    CHc11Cpu& cpu;
};
