#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include "cli/CycleClock.h"
#include "cli/DecimalCounter.h"
#include "cli/OutputFile.h"
#include "periph/LevelTap.h"

class CHc11Cpu;

// Writes the levels of the 40 port pins and STRB as a value change dump, in
// nanoseconds (one E cycle is 500 ns at 2 MHz). A level tap on each port
// and on STRB hands every store that changes a pin to the writer, stamped
// with the cycle count at that moment: a store that changes nothing costs
// the port one compare, and the text goes out in large blocks.
class CVcdWriter : private CLevelRing {
public:
    static constexpr int kSignals = 41;  // PA0..PE7, STRB
    static constexpr uint64_t kNsPerCycle = 500;

    CVcdWriter(COutputFile& out, const CCycleClock& clock);
    ~CVcdWriter() override;
    CVcdWriter(const CVcdWriter&) = delete;
    CVcdWriter& operator=(const CVcdWriter&) = delete;

    // Writes the header and the levels at time 0, then follows the pins.
    void Attach(CHc11Cpu& cpu);
    // Stops following the pins and writes the final time stamp.
    void Finish();

private:
    static constexpr int kSources = 6;  // ports A-E, STRB
    static constexpr size_t kBuffer = size_t(1) << 16;
    // Room for one store's text: a stamp and eight values.
    static constexpr size_t kLongestStore = 24 + 8 * 3;

    void WatchedChange(CLevelTap& tap, uint8_t value, uint8_t changed) override;
    void Detach();
    [[gnu::always_inline]] void Stamp(uint64_t cycles);
    char* Value(char* p, int index, uint8_t level);
    uint8_t LevelOf(int index) const;
    void Flush();

    COutputFile& out;
    const CCycleClock& clock;
    CHc11Cpu* cpu = nullptr;
    std::array<CLevelTap, kSources> taps{};
    std::array<CLevelTap*, kSources> replaced{};  // the taps that were there
    uint64_t lastStamp = 0;                        // in cycles
    CDecimalCounter stampText;                     // the stamp in units of 100 ns
    std::unique_ptr<char[]> buffer;
    size_t used = 0;
};
