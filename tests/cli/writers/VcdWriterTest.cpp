// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/VcdWriter.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "cli/CycleClock.h"
#include "cli/OutputFile.h"
#include "support/Machine.h"

namespace {

// One pin's observer: every level it is told, with the 64-bit cycle count.
struct PinLog : CPinObserver {
    using Entry = std::tuple<uint64_t, int, int>;  // cycle, signal, level
    PinLog(const CCycleClock& c, int s, std::vector<Entry>& l) : clock(c), signal(s), log(l) {}
    void PinChanged(uint8_t level) override { log.emplace_back(clock.Now(), signal, level); }
    const CCycleClock& clock;
    int signal;
    std::vector<Entry>& log;
};

std::string ReadText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void Stamp(std::string& text, uint64_t cycle) {
    text += '#';
    text += std::to_string(cycle * 500);
    text += '\n';
}

// The dump after "$dumpvars ... $end" as the pins' observers saw the run:
// a time stamp (ns) whenever the time moved, a line for each change.
std::string Expected(const std::vector<PinLog::Entry>& log, uint8_t a, uint8_t b, uint64_t end) {
    uint8_t levels[2] = {a, b};
    std::string text;
    uint64_t last = 0;
    for (const auto& [cycle, signal, level] : log) {
        uint8_t& l = levels[signal / 8];
        if ((l >> (signal % 8) & 1) == level) continue;
        l = uint8_t(l ^ (1u << (signal % 8)));
        if (cycle != last) Stamp(text, cycle);
        last = cycle;
        text += char('0' + level);
        text += char('!' + signal);
        text += '\n';
    }
    if (end > last) Stamp(text, end);
    return text;
}

// The run's dump: what follows the initial levels.
std::string Changes(const std::string& path) {
    const std::string text = ReadText(path);
    const size_t at = text.find("$end\n", text.find("$dumpvars"));
    return at == std::string::npos ? text : text.substr(at + 5);
}

// The dump holds every change of the pins at the cycle their observers see
// it, whether every store goes to the writer's thread in a block of its own,
// many share one, or the text is made at once without a thread: PORTB
// written every 9 cycles, port A's pins toggled by the output compares in
// between.
TEST(VcdWriter, WritesEveryChangeAtItsCycleWhateverTheBlocks) {
    const std::string dir = ::testing::TempDir();
    // 0: no thread, the text made at each store.
    for (const size_t blockWords : {size_t(0), size_t(2), size_t(5), CVcdWriter::kBlockWords}) {
        Machine m;  // "Brief Case", RAM at C000
        // CLRB; loop: INCB; STAB PORTB; BRA loop
        m.Poke(0xC000, {0x5F, 0x5C, 0xF7, 0x10, 0x04, 0x20, 0xFA});
        m.cpu.PC = 0xC000;
        m.Put(0x20, 0x50);  // OC2 and OC3 toggle PA6 and PA5
        CCycleClock clock(m.cpu);
        std::vector<PinLog::Entry> log;
        std::vector<PinLog> observers;
        observers.reserve(16);
        for (int s = 0; s < 16; ++s) {
            observers.emplace_back(clock, s, log);
            m.cpu.io.Port(s / 8).SetPinObserver(s % 8, &observers.back());
        }
        const uint8_t a = m.cpu.io.portA.Levels(), b = m.cpu.io.portB.Levels();
        const std::string path = dir + "/pins_" + std::to_string(blockWords) + ".vcd";
        COutputFile out;
        std::string error;
        ASSERT_TRUE(out.Open(path, error)) << error;
        {
            CVcdWriter vcd(out, clock, blockWords, blockWords != 0);
            vcd.Attach(m.cpu);
            for (int i = 0; i < 100000; ++i) {
                m.cpu.Step();
                clock.Sync();
            }
            vcd.Finish();
        }
        for (int s = 0; s < 16; ++s)
            m.cpu.io.Port(s / 8).ClearPinObserver(s % 8);
        ASSERT_TRUE(CommitOutputs({&out}, error)) << error;
        const std::string expected = Expected(log, a, b, clock.Now());
        EXPECT_GT(expected.size(), 50000u);
        EXPECT_NE(expected.find("1&\n"), std::string::npos) << "PA5 toggled";
        EXPECT_EQ(Changes(path), expected) << "blocks of " << blockWords << " words";
        std::remove(path.c_str());
    }
}

}  // namespace
