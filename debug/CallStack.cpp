// SPDX-License-Identifier: GPL-3.0-or-later
#include "debug/CallStack.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Hc11Cpu.h"
#include "debug/OpcodeMap.h"

namespace {

// The vectors that enter their handler with a nine-byte frame, as offsets
// from the vector base, in the order of their priority; `source` is the
// bit of the chain's source in a request mask, or -1. From the chip's
// description: XIRQ and IRQ, the peripherals' chain, then the illegal-opcode
// trap and SWI.
struct SVector {
    uint16_t offset;
    std::string_view name;
    int source;
};
std::vector<SVector> FramedVectors(const SChipDescription& chip) {
    std::vector<SVector> v;
    const auto processor = [&](uint16_t offset) {
        for (const SProcessorVector& p : chip.processorVectors)
            if (p.vector == offset) v.push_back({offset, p.name, -1});
    };
    processor(0x34);
    processor(0x32);
    for (size_t n = 0; n < chip.sources.size(); ++n)
        v.push_back({chip.sources[n].vector, chip.sources[n].name, int(n)});
    processor(0x38);
    processor(0x36);
    return v;
}
constexpr uint16_t kSwiVector = 0x36;
constexpr uint16_t kXirqVector = 0x34;
constexpr uint16_t kIllegalOpcodeVector = 0x38;

// The longest straight path from a handler's entry that is followed.
constexpr unsigned kHandlerBytes = 1024;

uint16_t ViewWord(const CHc11Cpu& cpu, uint16_t a) {
    return uint16_t(cpu.memory.View(a) << 8 | cpu.memory.View(uint16_t(a + 1)));
}

// The call that returns to `ret`, by the bytes before it.
bool CallBefore(const CHc11Cpu& cpu, uint16_t ret, SCallFrame& f) {
    const auto at = [&](int back) { return cpu.memory.View(uint16_t(ret - back)); };
    if (at(3) == 0xBD || (at(3) == 0x18 && at(2) == 0xAD)) {  // JSR ext, JSR ind,Y
        f.kind = SCallFrame::Kind::Call;
        f.callSite = uint16_t(ret - 3);
        return true;
    }
    if (at(2) == 0x9D || at(2) == 0xAD || at(2) == 0x8D) {  // JSR dir, JSR ind,X, BSR
        f.kind = SCallFrame::Kind::Call;
        f.callSite = uint16_t(ret - 2);
        return true;
    }
    if (at(1) == 0x3F) {
        f.kind = SCallFrame::Kind::Swi;
        f.callSite = uint16_t(ret - 1);
        return true;
    }
    return false;
}

// Where a vector leads: its address, or the target of the JMP found there (a
// pseudo-vector's jump slot in RAM).
uint16_t HandlerEntry(const CHc11Cpu& cpu, uint16_t offset) {
    const uint16_t to = ViewWord(cpu, uint16_t(cpu.vectorBase + offset));
    return cpu.memory.View(to) == 0x7E ? ViewWord(cpu, uint16_t(to + 1)) : to;
}

// The straight path from a handler's entry to its first RTI: each
// instruction's address with the bytes pushed before it (-1: SP was moved by
// other means). Calls on the way have returned by the time the next
// instruction runs. An RTS, TEST or an illegal byte on the way: no handler's
// path, nothing.
struct SHandlerPath {
    uint16_t entry = 0;
    std::vector<std::pair<uint16_t, int>> steps;
};

SHandlerPath PathFrom(const CHc11Cpu& cpu, uint16_t entry) {
    SHandlerPath path{entry, {}};
    int pushed = 0;
    for (uint32_t a = entry; a < uint32_t(entry) + kHandlerBytes && a <= 0xFFFF;) {
        int page = 0;
        uint32_t at = a;
        if (const int p = OpcodeMap::PageOfPrefix(cpu.memory.View(uint16_t(at)))) {
            page = p;
            ++at;
        }
        const SOpcodeInfo& info = OpcodeMap::Info(page, cpu.memory.View(uint16_t(at)));
        if (!info.mnemonic || info.cycles == 0) break;
        const std::string_view m = info.mnemonic;
        if (m == "RTS") break;
        path.steps.emplace_back(uint16_t(a), pushed);
        if (m == "RTI") return path;
        if (pushed >= 0) {
            if (m == "PSHA" || m == "PSHB" || m == "DES")
                ++pushed;
            else if (m == "PSHX" || m == "PSHY")
                pushed += 2;
            else if (m == "PULA" || m == "PULB" || m == "INS")
                --pushed;
            else if (m == "PULX" || m == "PULY")
                pushed -= 2;
            else if (m == "TXS" || m == "TYS" || m == "LDS")
                pushed = -1;
            if (pushed < -1) pushed = -1;
        }
        a = at + 1 + unsigned(OpcodeMap::OperandBytes(info.form));
    }
    path.steps.clear();
    return path;
}

// A handler whose code `inside` is in, with what it pushed on the way there.
struct SHandler {
    uint16_t entry = 0;
    int pushed = 0;  // -1: unknown
    std::string source;
    bool swi = false;
    bool xirq = false;
    bool anyCcr = false;  // entered whatever I was: SWI, the illegal-opcode trap
};

// The handlers of the vectors, read once for a look at the stack.
class CHandlers {
public:
    explicit CHandlers(const CHc11Cpu& cpu_) : cpu(cpu_), vectors(FramedVectors(cpu_.chip)) {
        for (const SVector& v : vectors) {
            const uint16_t entry = HandlerEntry(cpu, v.offset);
            entries.push_back(entry);
            if (std::none_of(paths.begin(), paths.end(),
                             [entry](const SHandlerPath& p) { return p.entry == entry; }))
                paths.push_back(PathFrom(cpu, entry));
        }
    }

    std::optional<SHandler> Of(uint16_t inside) const {
        for (const SHandlerPath& path : paths)
            for (const auto& [address, pushed] : path.steps)
                if (address == inside) return Named(path.entry, pushed);
        return std::nullopt;
    }

private:
    SHandler Named(uint16_t entry, int pushed) const {
        SHandler h{entry, pushed, {}, false, false, false};
        std::vector<const SVector*> sharing;
        for (size_t i = 0; i < vectors.size(); ++i)
            if (entries[i] == entry) sharing.push_back(&vectors[i]);
        // Of the vectors that share the handler, the one whose source
        // requests now (its flag not yet cleared), else all of them.
        const uint32_t pending = cpu.interrupts.Pending();
        const SVector* chosen = nullptr;
        for (const SVector* v : sharing)
            if (!chosen && v->source >= 0 && (pending >> v->source & 1)) chosen = v;
        if (!chosen && sharing.size() == 1) chosen = sharing.front();
        if (chosen) {
            h.source = chosen->name;
            h.swi = chosen->offset == kSwiVector;
            h.xirq = chosen->offset == kXirqVector;
            h.anyCcr = h.swi || chosen->offset == kIllegalOpcodeVector;
            return h;
        }
        std::string names;
        for (size_t i = 0; i < sharing.size() && i < 3; ++i) {
            const std::string_view name = sharing[i]->name;
            if (i) names += '/';
            names += name.substr(0, name.find(' '));
        }
        h.source = names + (sharing.size() > 3 ? "/... interrupt" : " interrupt");
        h.anyCcr = true;
        return h;
    }

    const CHc11Cpu& cpu;
    std::vector<SVector> vectors;
    std::vector<uint16_t> entries;  // of each of vectors
    std::vector<SHandlerPath> paths;
};

// Whether the nine bytes from `at` can be the handler's frame: the stacked
// CCR had the mask clear that let the interrupt in, an SWI's return address
// follows its SWI.
bool FrameFits(const CHc11Cpu& cpu, const SHandler& h, uint32_t at) {
    const uint8_t ccr = cpu.memory.View(uint16_t(at));
    const uint16_t ret = ViewWord(cpu, uint16_t(at + 7));
    if (h.swi) return cpu.memory.View(uint16_t(ret - 1)) == 0x3F;
    if (h.anyCcr) return true;
    return h.xirq ? (ccr & Ccr::X) == 0 : (ccr & Ccr::I) == 0;
}

}  // namespace

std::vector<SCallFrame> FindCallStack(const CHc11Cpu& cpu, unsigned depth, size_t maxFrames) {
    std::vector<SCallFrame> frames;
    uint32_t a = uint32_t(cpu.SP) + 1;
    uint32_t end = std::min<uint32_t>(a + depth, 0xFFFF);
    // The stack ends with the memory it lies in.
    if (const CMemoryDevice* d = cpu.memory.FindDevice(uint16_t(a)))
        end = std::min<uint32_t>(end, uint32_t(d->end) + 1);
    // The code the next frame left: it lies in the routine that frame entered.
    uint16_t inside = cpu.PC;
    const CHandlers handlers(cpu);
    while (a < end && frames.size() < maxFrames) {
        if (const std::optional<SHandler> h = handlers.Of(inside)) {
            // Right above what the handler pushed, or (when that is not
            // known) at the first place that fits.
            const uint32_t from = h->pushed >= 0 ? a + unsigned(h->pushed) : a;
            const uint32_t to = h->pushed >= 0 ? from : end;
            uint32_t at = from;
            while (at <= to && at + 8 < end && !FrameFits(cpu, *h, at))
                ++at;
            if (at <= to && at + 8 < end) {
                SCallFrame f;
                f.kind = h->swi ? SCallFrame::Kind::Swi : SCallFrame::Kind::Interrupt;
                f.stackAddress = uint16_t(at + 7);
                f.returnAddress = ViewWord(cpu, uint16_t(at + 7));
                f.callSite = h->swi ? uint16_t(f.returnAddress - 1) : h->entry;
                if (!h->swi) f.source = h->source;
                frames.push_back(f);
                inside = f.returnAddress;
                a = at + 9;
                continue;
            }
        }
        const uint16_t ret = ViewWord(cpu, uint16_t(a));
        SCallFrame f;
        if (CallBefore(cpu, ret, f)) {
            f.stackAddress = uint16_t(a);
            f.returnAddress = ret;
            frames.push_back(f);
            inside = ret;
            a += 2;
        } else {
            ++a;
        }
    }
    return frames;
}
