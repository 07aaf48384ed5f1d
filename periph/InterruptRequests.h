#pragma once

#include <array>
#include <cstdint>
#include <cstdlib>

// The maskable interrupt sources of the on-chip peripherals in the fixed
// priority chain, highest first. IRQ, and the parallel I/O handshake that
// shares its vector, come before all of them and belong to the processor's
// IRQ pin. HPRIO can raise one source above the chain.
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

// Each source's vector, as an offset from the vector base (0xFFC0 or 0xBFC0).
inline constexpr std::array<uint16_t, kInterruptSourceCount> kInterruptVectorOffset = {
    0x30, 0x2E, 0x2C, 0x2A, 0x28, 0x26, 0x24, 0x22, 0x20, 0x1E, 0x1C, 0x1A, 0x18, 0x16,
};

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
    // `vector` is the winner's vector offset (kInterruptVectorOffset, or
    // IRQ's), 0 for none.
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
