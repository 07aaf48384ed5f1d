// SPDX-License-Identifier: GPL-3.0-or-later
#include "cli/VcdWriter.h"

#include <sched.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cstring>
#include <ctime>

#include "core/Hc11Cpu.h"

namespace {

// The processors the runner may run on.
int AvailableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0) return 1;
    return CPU_COUNT(&set);
}

// Identifier codes: one printable character each, '!' onwards.
char Code(int index) {
    return char('!' + index);
}

std::string SignalName(int index) {
    if (index == CVcdWriter::kSignals - 1) return "STRB";
    return std::string{'P', char('A' + index / 8), char('0' + index % 8)};
}

// "2026-12-18 10:30:00 UTC", built by hand so that no locale is involved.
std::string UtcDate() {
    const std::time_t now = std::time(nullptr);
    std::tm tm{};
    if (!gmtime_r(&now, &tm)) return "unknown";
    char text[32];
    char* p = text;
    auto two = [&p](int v) {
        *p++ = char('0' + v / 10 % 10);
        *p++ = char('0' + v % 10);
    };
    p = std::to_chars(p, text + 8, tm.tm_year + 1900).ptr;
    *p++ = '-';
    two(tm.tm_mon + 1);
    *p++ = '-';
    two(tm.tm_mday);
    *p++ = ' ';
    two(tm.tm_hour);
    *p++ = ':';
    two(tm.tm_min);
    *p++ = ':';
    two(tm.tm_sec);
    return std::string(text, p) + " UTC";
}

}  // namespace

CVcdWriter::CVcdWriter(COutputFile& out_, const CCycleClock& clock_, size_t blockWords_,
                       bool ownThread_)
    : out(out_),
      clock(clock_),
      blockWords(std::max<size_t>(blockWords_, 2)),
      ownThread(ownThread_),
      buffer(new char[kBlock + kLongestStore]),
      nibbles(new SNibbleText[size_t(kSources) * 2 * 16 * 16]) {
    for (int i = 0; i < kSources; ++i) {
        taps[size_t(i)].ring = this;
        taps[size_t(i)].source = uint8_t(i);
    }
    for (unsigned source = 0; source < kSources; ++source)
        for (unsigned half = 0; half < 2; ++half)
            for (unsigned changed = 0; changed < 16; ++changed)
                for (unsigned value = 0; value < 16; ++value) {
                    SNibbleText& t = nibbles[NibbleIndex(source, half, changed, value)];
                    char* p = t.text.data();
                    for (unsigned n = 0; n < 4; ++n) {
                        const int index = int(source * 8 + half * 4 + n);
                        if (changed >> n & 1 && index < kSignals)
                            p = Value(p, index, uint8_t(value >> n & 1));
                    }
                    t.text[15] = char(p - t.text.data());
                }
}

CVcdWriter::~CVcdWriter() {
    Detach();
}

void CVcdWriter::Detach() {
    if (!cpu) return;
    // The stores so far are written (the writer's thread ends).
    if (pipe) pipe->Close(size_t(next - block));
    pipe.reset();
    for (int p = 0; p < kSources - 1; ++p)
        if (cpu->io.Port(p).LevelTap() == &taps[size_t(p)])
            cpu->io.Port(p).SetLevelTap(replaced[size_t(p)]);
    if (cpu->STRB.tap == &taps[kSources - 1]) cpu->STRB.tap = replaced[kSources - 1];
    cpu = nullptr;
}

uint8_t CVcdWriter::LevelOf(int index) const {
    if (index == kSignals - 1) return cpu->STRB.level & 1;
    return cpu->io.Port(index / 8).PinLevel(index % 8);
}

void CVcdWriter::Flush() {
    if (used) out.Write(buffer.get(), used);
    used = 0;
    // The thread starts the file's write-out as it goes (see
    // COutputFile::StartWriteOut), every kWriteOut bytes.
    if (pipe && ++flushes % (kWriteOut / kBlock) == 0) out.StartWriteOut();
}

void CVcdWriter::Attach(CHc11Cpu& cpu_) {
    cpu = &cpu_;
    std::string h = "$date " + UtcDate() + " $end\n";
    h += "$version velmora-run " VELMORA_VERSION " $end\n";
    h += "$timescale 1 ns $end\n";
    h += "$scope module hc11 $end\n";
    for (int i = 0; i < kSignals; ++i)
        h += std::string("$var wire 1 ") + Code(i) + " " + SignalName(i) + " $end\n";
    h += "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
    out.Write(h);
    for (int i = 0; i < kSignals; ++i)
        used = size_t(Value(buffer.get() + used, i, LevelOf(i)) - buffer.get());
    Flush();
    out.Write("$end\n", 5);
    lastStamp = 0;
    // From here on the text is the thread's to make, when there is a
    // processor for it.
    if (ownThread && AvailableProcessors() > 1) {
        pipe = std::make_unique<CBlockPipe>(
            blockWords, kBlocks,
            [this](const uint64_t* words, size_t count) { Consume(words, count); });
        block = pipe->Block();
        blockEnd = block + blockWords;
        blockBase = clock.Now();
        block[0] = blockBase;
        next = block + 1;
    }
    for (int p = 0; p < kSources; ++p) {
        CLevelTap& t = taps[size_t(p)];
        if (p < kSources - 1) {
            CPort& port = cpu->io.Port(p);
            t.mask = t.watched = 0xFF;
            t.known = port.Levels();
            replaced[size_t(p)] = port.LevelTap();
            port.SetLevelTap(&t);
        } else {
            t.mask = t.watched = 1;
            t.known = cpu->STRB.level & 1;
            replaced[size_t(p)] = cpu->STRB.tap;
            cpu->STRB.tap = &t;
        }
    }
}

void CVcdWriter::Finish() {
    if (!cpu) return;
    Detach();
    const uint64_t end = clock.Now();
    if (end > lastStamp) Stamp(end);
    Flush();
}

// "#<ns>": the cycle count times 500, that is the count times 5 and "00".
inline void CVcdWriter::Stamp(uint64_t cycles) {
    char* p = buffer.get() + used;
    *p++ = '#';
    p = stampText.Put(p, cycles * (kNsPerCycle / 100));
    if (cycles != 0) {
        *p++ = '0';
        *p++ = '0';
    }
    *p++ = '\n';
    used = size_t(p - buffer.get());
    lastStamp = cycles;
}

// A store that changed pins of one source: a word in the block, or its
// text at once without a thread.
void CVcdWriter::WatchedChange(CLevelTap& tap, uint8_t value, uint8_t changed) {
    tap.known = uint8_t(tap.known ^ changed);
    if (!pipe) [[unlikely]]
        return PutNow(tap.source, value, changed);
    const uint64_t offset = clock.Now() - blockBase;
    if (next == blockEnd || offset >= kLongestOffset) [[unlikely]] {
        NextBlock(blockBase + offset, tap.source, value, changed);
        return;
    }
    *next++ = Word(offset, tap.source, value, changed);
}

// The block is full, or the store too late for its count: a new block from
// `now` on.
void CVcdWriter::NextBlock(uint64_t now, unsigned source, uint8_t value, uint8_t changed) {
    block = pipe->Hand(size_t(next - block));
    blockEnd = block + blockWords;
    blockBase = now;
    block[0] = now;
    block[1] = Word(0, source, value, changed);
    next = block + 2;
}

// The text of one store: a stamp when the time moved, then the pins in
// their order.
inline void CVcdWriter::Put(uint64_t now, unsigned source, uint8_t value, uint8_t changed) {
    if (used >= kBlock) [[unlikely]]
        Flush();
    if (now != lastStamp) {
        const uint64_t stamp = now * (kNsPerCycle / 100);
        if (stampText.Short(stamp)) [[likely]] {
            char* p = buffer.get() + used;
            *p++ = '#';
            p = stampText.PutShort(p, stamp);
            std::memcpy(p, "00\n", 3);
            used = size_t(p + 3 - buffer.get());
            lastStamp = now;
        } else {
            Stamp(now);
        }
    }
    used = size_t(Values(buffer.get() + used, source, value, changed) - buffer.get());
}

// Out of line, so that the way through the block saves no registers.
void CVcdWriter::PutNow(unsigned source, uint8_t value, uint8_t changed) {
    Put(clock.Now(), source, value, changed);
}

void CVcdWriter::Consume(const uint64_t* words, size_t count) {
    const uint64_t base = words[0];
    for (size_t i = 1; i < count; ++i) {
        const uint64_t w = words[i];
        Put(base + (w >> kCycleShift), unsigned(w >> 16 & 7), uint8_t(w >> 8), uint8_t(w));
    }
}

// The lines of the changed pins, four at a time from the table.
inline char* CVcdWriter::Values(char* p, unsigned source, uint8_t value, uint8_t changed) const {
    const SNibbleText& low = nibbles[NibbleIndex(source, 0, changed & 15u, value & 15u)];
    std::memcpy(p, low.text.data(), 16);
    p += uint8_t(low.text[15]);
    if (changed >> 4) {
        const SNibbleText& high = nibbles[NibbleIndex(source, 1, changed >> 4, value >> 4)];
        std::memcpy(p, high.text.data(), 16);
        p += uint8_t(high.text[15]);
    }
    return p;
}

char* CVcdWriter::Value(char* p, int index, uint8_t level) {
    p[0] = char('0' + level);
    p[1] = Code(index);
    p[2] = '\n';
    return p + 3;
}
