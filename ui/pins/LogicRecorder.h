// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "periph/LevelTap.h"
#include "periph/Pin.h"
#include "periph/Port.h"

class CHc11Cpu;

// One change of level of one signal, stamped with the E-cycle count at the
// moment it happened.
struct SLogicEvent {
    uint64_t cycle = 0;
    uint8_t signal = 0;  // 0..39 PA0..PE7, 40 STRB
    uint8_t level = 0;
};

// A trigger: an edge of one signal that starts or stops the capture.
struct SLogicTrigger {
    enum class Action : uint8_t { None, Start, Stop };
    Action action = Action::None;
    int signal = 0;
    bool rising = true;
};

// The logic analyzer's recording side, free of the window: taps on the
// chosen port pins and STRB that keep the last N stores that changed them in
// one ring, with exact cycle stamps. The taps sit beside the ports' and the
// pins' observers, which stay free for the other windows; a source whose tap
// another recorder holds is left to it (InUse).
//
// Everything here runs with the machine held (the worker's gate): the taps
// on the thread that sets the pin and the rest on the window's thread, which
// takes the gate to call it.
class CLogicRecorder : private CLevelRing {
public:
    static constexpr int kSignals = 41;
    static std::string SignalName(int signal);

    explicit CLogicRecorder(CHc11Cpu& cpu);
    ~CLogicRecorder() override;
    CLogicRecorder(const CLogicRecorder&) = delete;
    CLogicRecorder& operator=(const CLogicRecorder&) = delete;

    // Follows the signals of the mask (bit n for signal n) from now on, taking
    // their levels at this moment as the starting levels; 0 detaches. Sources
    // another recorder has are left out.
    void Follow(uint64_t mask);
    // The signals followed, less those another recorder has taken since.
    uint64_t Following() const;
    // The signals another recorder has.
    uint64_t InUse() const;
    // How many stores that changed a followed signal are kept (each is one
    // or more changes; at least 1); drops what was kept.
    void SetCapacity(size_t stores);
    size_t Capacity() const { return capacity; }
    // A trigger that starts the capture waits for its edge before recording;
    // one that stops it records until its edge (which is kept) and then no
    // more. Setting it rearms it.
    void SetTrigger(const SLogicTrigger& trigger);
    bool Recording() const { return recording; }
    bool Triggered() const { return triggered; }

    // The cycle count as a 64-bit number, the processor's own count since its
    // last reset, from the processor's E-clock total. Called a frame at a
    // time: after a reset (the total tells it) the capture starts over.
    uint64_t Now();
    // The stores kept since `from` as they are (see DrainStores), for a
    // reader that expands them outside the gate.
    struct SStore {
        uint64_t cycle;
        uint8_t source;   // 0..4 ports A..E, 5 STRB
        uint8_t value;    // the source's levels after the store
        uint8_t changed;  // the followed signals it changed
    };
    uint64_t DrainStores(uint64_t from, std::vector<SStore>& out, uint64_t* lost = nullptr) const;
    // One event per changed signal of each store, in pin order.
    static void Expand(const std::vector<SStore>& stores, std::vector<SLogicEvent>& out);
    // The levels where the kept record begins: when recording began, or just
    // before the oldest change still kept once older ones have gone.
    std::array<uint8_t, kSignals> StartLevels() const;
    // Where the kept record begins: when recording began, or at the newest
    // store that has gone.
    uint64_t StartCycle() const;
    // Changes recorded since `from` (a count returned by an earlier call, 0 at
    // first), one event per signal that changed, in time and pin order, are
    // appended to `out`; returns the new count. When the ring no longer holds
    // all of them, `lost` (when given) says how many stores were skipped.
    uint64_t Drain(uint64_t from, std::vector<SLogicEvent>& out, uint64_t* lost = nullptr) const;
    uint64_t Written() const { return CLevelRing::Written(); }
    // Forgets every change and starts over from the present levels.
    void Clear();
    // Counts the Clears (and what clears: Follow, SetCapacity, SetTrigger, a
    // start trigger's edge), so that a reader knows to start over.
    uint64_t Generation() const { return generation; }

private:
    static constexpr int kPorts = 5;
    static constexpr int kStrb = kSignals - 1;
    static constexpr int kSources = kPorts + 1;  // the five ports, then STRB

    // The trigger's edge, or another change of its signal.
    void WatchedChange(CLevelTap& tap, uint8_t value, uint8_t changed) override;
    void StartOver();
    void ArmTrigger();
    uint8_t SourceLevels(int source) const;
    CLevelTap* TapOf(int source) const;
    // A 32-bit stamp as a 64-bit cycle: no later than the present count.
    uint64_t Stamp(uint32_t cycle) const;
    uint32_t CountZero() const;

    CHc11Cpu& cpu;
    std::array<CLevelTap, kSources> taps{};
    // The levels where the kept record begins while nothing has gone.
    std::array<uint8_t, kSources> startKnown{};
    // The ring holds one store more than it keeps: the newest that has gone,
    // whose cycle is where the kept record begins.
    std::vector<uint64_t> buffer;
    size_t capacity = 0;
    uint64_t origin = 0;     // the E-clock total where the count is 0
    uint32_t countZero = 0;  // CountZero since the last reset
    uint64_t startCycle = 0;
    uint64_t generation = 0;
    SLogicTrigger trigger;
    int triggerSource = -1;
    uint8_t triggerBit = 0;
    bool triggered = false;
};
