#include "cli/VcdWriter.h"

#include <charconv>
#include <ctime>

#include "core/Hc11Cpu.h"

namespace {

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

CVcdWriter::CVcdWriter(COutputFile& out_, const CCycleClock& clock_) : out(out_), clock(clock_) {
    for (int i = 0; i < kSignals; ++i) {
        signals[size_t(i)].writer = this;
        signals[size_t(i)].index = i;
    }
}

CVcdWriter::~CVcdWriter() {
    Detach();
}

void CVcdWriter::Detach() {
    if (!cpu) return;
    for (int i = 0; i < kSignals; ++i)
        if (ObserverOf(i) == &signals[size_t(i)]) SetObserverOf(i, nullptr);
    cpu = nullptr;
}

uint8_t CVcdWriter::LevelOf(int index) const {
    if (index == kSignals - 1) return cpu->STRB.level & 1;
    return cpu->io.Port(index / 8).PinLevel(index % 8);
}

CPinObserver* CVcdWriter::ObserverOf(int index) const {
    if (index == kSignals - 1) return cpu->STRB.observer;
    return cpu->io.Port(index / 8).PinObserver(index % 8);
}

void CVcdWriter::SetObserverOf(int index, CPinObserver* o) {
    if (index == kSignals - 1) {
        cpu->STRB.observer = o;
    } else if (o) {
        cpu->io.Port(index / 8).SetPinObserver(index % 8, o);
    } else {
        cpu->io.Port(index / 8).ClearPinObserver(index % 8);
    }
}

void CVcdWriter::Attach(CHc11Cpu& cpu_) {
    cpu = &cpu_;
    std::string h = "$date " + UtcDate() + " $end\n";
    h += "$version velmora-run " VELMORA_VERSION " $end\n";
    h += "$timescale 500 ns $end\n";
    h += "$scope module hc11 $end\n";
    for (int i = 0; i < kSignals; ++i)
        h += std::string("$var wire 1 ") + Code(i) + " " + SignalName(i) + " $end\n";
    h += "$upscope $end\n$enddefinitions $end\n#0\n$dumpvars\n";
    out.Write(h);
    for (int i = 0; i < kSignals; ++i) {
        levels[size_t(i)] = LevelOf(i);
        Value(i, levels[size_t(i)]);
    }
    out.Write("$end\n", 5);
    lastStamp = 0;
    for (int i = 0; i < kSignals; ++i)
        SetObserverOf(i, &signals[size_t(i)]);
}

void CVcdWriter::Finish() {
    if (!cpu) return;
    Detach();
    const uint64_t end = clock.Now();
    if (end > lastStamp) Stamp(end);
}

void CVcdWriter::Changed(int index, uint8_t level) {
    level &= 1;
    if (levels[size_t(index)] == level) return;
    levels[size_t(index)] = level;
    const uint64_t now = clock.Now();
    if (now != lastStamp) Stamp(now);
    Value(index, level);
}

void CVcdWriter::Stamp(uint64_t time) {
    char text[24];
    text[0] = '#';
    char* p = std::to_chars(text + 1, text + 22, time).ptr;
    *p++ = '\n';
    out.Write(text, size_t(p - text));
    lastStamp = time;
}

void CVcdWriter::Value(int index, uint8_t level) {
    const char text[3] = {char('0' + level), Code(index), '\n'};
    out.Write(text, 3);
}
