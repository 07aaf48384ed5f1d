// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "periph/ChipDescription.h"
#include "periph/Chips.h"

// The maskable interrupt sources of the on-chip peripherals are the chip
// description's chain (SChipDescription::sources), highest priority first: a
// source's place there is its bit in a request mask. IRQ, and the parallel
// I/O handshake that shares its vector, come before all of them and belong
// to the processor's IRQ pin. HPRIO can raise one source above the chain.
//
// The places of the standard chip's sources (Chips::kStandard), by name:
enum class InterruptSource : uint8_t {
    RealTime,
    InputCapture1,
    InputCapture2,
    InputCapture3,
    OutputCompare1,
    OutputCompare2,
    OutputCompare3,
    OutputCompare4,
    OutputCompare5,
    TimerOverflow,
    PulseOverflow,
    PulseEdge,
    Spi,
    Sci,
};
inline constexpr unsigned kInterruptSourceCount = 14;

// A source's bit in a request mask: bit 0 is the highest priority.
constexpr uint32_t InterruptBit(InterruptSource source) {
    return 1u << unsigned(source);
}

static_assert(Chips::kStandard.sources.size() == kInterruptSourceCount);
static_assert(Chips::kStandard.sources[unsigned(InterruptSource::RealTime)].vector == 0x30);
static_assert(Chips::kStandard.sources[unsigned(InterruptSource::OutputCompare5)].vector == 0x20);
static_assert(Chips::kStandard.sources[unsigned(InterruptSource::Spi)].unit == UnitKind::Spi);
static_assert(Chips::kStandard.sources[unsigned(InterruptSource::Sci)].unit == UnitKind::Sci);

// A peripheral that requests interrupts. As on the chip, a request is a
// level, not an event: a source requests for as long as its flag and its
// enable bit are both set, and the program clears it by clearing the flag.
// So the peripheral keeps no request state of its own; the processor asks.
class CInterruptRequester {
public:
    virtual ~CInterruptRequester() = default;
    // The InterruptBit of every source of this peripheral that requests now.
    virtual uint32_t InterruptRequests() const = 0;
};

// The requesters the processor asks before it takes an interrupt. It asks
// only after every due event was synced (CEventScheduler): a peripheral's
// flags change only at its events, never while it merely counts.
class CInterruptRequests {
public:
    // The chip's chain, when the machine is built: each source's vector and
    // the sources each PSEL value raises.
    static constexpr unsigned kMaxSources = 31;
    void SetChain(std::span<const SInterruptSourceInfo> sources) {
        if (sources.size() > kMaxSources) std::abort();  // a mask bit each
        vectors.fill(0);
        pselSources.fill(0);
        for (unsigned n = 0; n < sources.size(); ++n) {
            vectors[n] = sources[n].vector;
            if (sources[n].psel >= 0) pselSources[unsigned(sources[n].psel) & 15] |= 1u << n;
        }
    }
    // The vector offset of the source at bit n of a request mask.
    uint8_t VectorOf(unsigned n) const { return vectors[n & 31]; }
    // The vector of the highest-priority source in a mask that is not empty.
    uint8_t FirstVector(uint32_t requests) const {
        return vectors[unsigned(std::countr_zero(requests)) & 31];
    }
    // The sources that PSEL value raises above the chain.
    uint32_t PselSources(unsigned psel) const { return pselSources[psel & 15]; }

    // A peripheral attaches itself when it is made. One whose sources all
    // have their enable bits in one register names it and the bits: while
    // they are all clear it requests nothing and is not asked.
    void Attach(const CInterruptRequester& requester) { Attach(requester, kAlways, 0xFF); }
    void Attach(const CInterruptRequester& requester, const uint8_t& enables, uint8_t mask) {
        if (count == kMaxRequesters) std::abort();  // a fixed set of on-chip devices
        requesters[count] = &requester;
        enableBytes[count] = &enables;
        enableMasks[count] = mask;
        ++count;
    }
    // A peripheral whose requests are flag bits with an enable bit each, in
    // a pair of registers: `sources` gives the InterruptBit of the sources of
    // every value of flags & enables. It is asked inline, with no call. The
    // timer has two such pairs; a pair nobody attached reads as no request.
    using FlagSources = std::array<uint32_t, 256>;
    void AttachFlags(const uint8_t& flags, const uint8_t& enables, const FlagSources& sources) {
        if (flagCount == flagPairs.size()) std::abort();  // a fixed set of on-chip devices
        flagPairs[flagCount] = {&flags, &enables, &sources};
        ++flagCount;
    }
    // The bits of every source that requests now. The flag pairs are read
    // inline; the others are asked, out of line, only when an enable bit of
    // theirs is set, so that the common test makes no call.
    uint32_t Pending() const {
        if (OthersEnabled()) [[unlikely]]
            return PendingAsking();
        return FlagPending();
    }
    // No flag pair holds a flag with its enable bit, no other requester has
    // an enable bit set: Pending() is 0. One test, no table.
    bool Idle() const { return !(FlagLevels() | OthersEnabled()); }

    // The processor's test between instructions, which would ask every
    // requester, the IRQ pin and the parallel I/O handshake at every step
    // while interrupts are unmasked, keeps its answer until Changed: the
    // vector of the interrupt that wins (Settle), which the entry that
    // follows the test takes without asking again, or none. Quiet holds from
    // an answer of none to the next Changed. A request can begin or end only
    // at a peripheral's event, at an access to the register block (a
    // program's write, a read that clears or a register's own sync) or with
    // an input from outside the processor (a pin, the IRQ line, a character);
    // the processor calls Changed at the first two and when its IRQ line
    // moves, and so does the run loop whenever it hands the machine to other
    // code and every step that does not come from the run loop.
    //
    // `vector` is the winner's vector offset (VectorOf, or IRQ's), 0 for
    // none.
    void Settle(uint8_t vector) {
        calm = vector == 0;
        answer = vector == 0 ? kNone : vector;
    }
    bool Quiet() const { return answer == kNone; }
    // The vector of the last Settle while it stands, else 0.
    uint8_t SettledVector() const { return answer > kNone ? answer : 0; }
    // The processor's own test between instructions: no interrupt can be
    // taken now, because none stands (Settle) or because CCR masks every
    // one that could (SettleMasked, Taken), until the next Changed. The
    // processor calls Changed whenever an instruction unmasks (CLI, TAP, RTI,
    // the end of a STOP), so that a mask that falls is looked at.
    bool Calm() const { return calm; }
    void SettleMasked() { calm = true; }
    // An interrupt was taken: CCR masks every maskable one now, and XIRQ too
    // unless X lets it through with its line still high; taking IRQ's vector
    // may have cleared the edge that requested it, so the answer is gone.
    void Taken() {
        calm = true;
        answer = kUnknown;
    }
    void Changed() {
        calm = false;
        answer = kUnknown;
    }

private:
    uint8_t FlagLevels() const {
        const FlagPair& a = flagPairs[0];
        const FlagPair& b = flagPairs[1];
        return (*a.flags & *a.enables) | (*b.flags & *b.enables);
    }
    uint32_t FlagPending() const {
        const FlagPair& a = flagPairs[0];
        const FlagPair& b = flagPairs[1];
        return (*a.sources)[*a.flags & *a.enables] | (*b.sources)[*b.flags & *b.enables];
    }
    // The enable bits of the others: the first two slots are always read (one
    // not attached reads a clear byte), further ones only when attached.
    uint8_t OthersEnabled() const {
        uint8_t enabled = (*enableBytes[0] & enableMasks[0]) | (*enableBytes[1] & enableMasks[1]);
        if (count > 2) [[unlikely]]
            for (unsigned i = 2; i < count; ++i)
                enabled |= *enableBytes[i] & enableMasks[i];
        return enabled;
    }
    [[gnu::noinline]] uint32_t PendingAsking() const {
        uint32_t pending = FlagPending();
        for (unsigned i = 0; i < count; ++i)
            if (*enableBytes[i] & enableMasks[i]) pending |= requesters[i]->InterruptRequests();
        return pending;
    }

    struct FlagPair {
        const uint8_t* flags = &kNever;
        const uint8_t* enables = &kNever;
        const FlagSources* sources = &kNoSources;
    };
    static constexpr uint8_t kAlways = 0xFF;
    static constexpr uint8_t kNever = 0;
    static constexpr FlagSources kNoSources{};
    // The answer: not known, none, or the vector that wins (no offset is 0
    // or 1).
    static constexpr uint8_t kUnknown = 0;
    static constexpr uint8_t kNone = 1;

    std::array<uint8_t, 32> vectors{};
    std::array<uint32_t, 16> pselSources{};
    std::array<FlagPair, 2> flagPairs{};
    unsigned flagCount = 0;
    // The serial ports and room for more; the first two slots read as
    // clear until attached.
    static constexpr unsigned kMaxRequesters = 8;
    std::array<const CInterruptRequester*, kMaxRequesters> requesters{};
    std::array<const uint8_t*, kMaxRequesters> enableBytes{&kNever, &kNever};
    std::array<uint8_t, kMaxRequesters> enableMasks{};
    unsigned count = 0;
    bool calm = false;
    uint8_t answer = kUnknown;
};
