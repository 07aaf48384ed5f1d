#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "cli/CycleClock.h"
#include "cli/OutputFile.h"
#include "periph/Pin.h"

class CHc11Cpu;

// Writes the levels of the 40 port pins and STRB as a value change dump: one
// time unit is one E cycle (500 ns at 2 MHz). Pin observers on every pin
// record each real change of level, stamped with the cycle count at that
// moment.
class CVcdWriter {
public:
    static constexpr int kSignals = 41;  // PA0..PE7, STRB

    CVcdWriter(COutputFile& out, const CCycleClock& clock);
    ~CVcdWriter();
    CVcdWriter(const CVcdWriter&) = delete;
    CVcdWriter& operator=(const CVcdWriter&) = delete;

    // Writes the header and the levels at time 0, then follows the pins.
    void Attach(CHc11Cpu& cpu);
    // Stops following the pins and writes the final time stamp.
    void Finish();

private:
    class CSignal : public CPinObserver {
    public:
        void PinChanged(uint8_t level) override { writer->Changed(index, level); }
        CVcdWriter* writer = nullptr;
        int index = 0;
    };

    void Detach();
    void Changed(int index, uint8_t level);
    void Stamp(uint64_t time);
    void Value(int index, uint8_t level);
    uint8_t LevelOf(int index) const;
    CPinObserver* ObserverOf(int index) const;
    void SetObserverOf(int index, CPinObserver* o);

    COutputFile& out;
    const CCycleClock& clock;
    CHc11Cpu* cpu = nullptr;
    std::array<CSignal, kSignals> signals;
    std::array<uint8_t, kSignals> levels{};
    uint64_t lastStamp = 0;
};
