#pragma once

#include <cstdint>

#include "cli/OutputFile.h"

class CHc11Cpu;

// One line per step, written before the step:
// "<n> PC=xxxx A=xx B=xx X=xxxx Y=xxxx SP=xxxx CCR=xx CYC=<cycles>".
class CTraceWriter {
public:
    explicit CTraceWriter(COutputFile& out_) : out(out_) {}
    void Line(uint64_t step, const CHc11Cpu& cpu, uint64_t cycles);

private:
    COutputFile& out;
};
