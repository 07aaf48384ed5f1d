// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/Sci.h"

#include <bit>

#include "periph/IoRegisters.h"
#include "periph/SciHost.h"

using namespace SciBits;

namespace {

// Long enough for any frame time (11 x 16 x 13 x 128 cycles).
constexpr uint32_t kLongIdle = 1u << 20;

bool Before(uint32_t a, uint32_t b) {
    return int32_t(a - b) < 0;
}

}  // namespace

uint32_t CSci::BitTimeOf(uint8_t baudRegister) {
    static constexpr uint32_t kPrescale[4] = {1, 3, 4, 13};
    return 16u * kPrescale[(baudRegister >> 4) & 3] << (baudRegister & 7);
}

CSci::CSci(const CPeripheralContext& context, const SSciInstance& instance)
    : txPin(instance.txPin),
      rxPin(instance.rxPin),
      sourceBit(1u << instance.source),
      io(context.io),
      port(context.io.Port(instance.port)),
      ddr(context.io.Ddr(instance.port)),
      clock(context.cycleCount),
      events(context.events) {
    for (unsigned i = 0; i < 5; ++i)
        io.Install(instance.offset + i, registers[i]);
    io.AddRegisterReset(*this);
    events.Attach(*this);
    port.AddPinListener(*this, uint8_t(1u << rxPin));
    context.interrupts.Attach(*this, sccr2, TIE | TCIE | RIE | ILIE);
    Reset();
}

void CSci::Reset() {
    if (txPinOwned) ReleaseTxPin();
    if (sccr2 & RE) ReleaseRxPin();
    baud = 0;
    sccr1 = 0;
    sccr2 = 0;
    scsr = TDRE | TC;
    rdr = 0;
    tdr = 0;
    armed = 0;
    bitTime = BitTimeOf(0);
    rateOrigin = clock;
    syncedCycle = clock;
    txFrame = TxFrame::None;
    txScheduled = tdrFull = preambleQueued = breakQueued = afterBreak = false;
    rxBusy = rxListening = idleArmed = false;
    pinFrame = false;
    lineHighSince = txQuietSince = pinHighSince = clock;
    Reschedule();
}

void CSci::ClockReset() {
    pinFrame = false;
    syncedCycle = rateOrigin = lineHighSince = txQuietSince = pinHighSince = clock;
    Reschedule();
}

uint32_t CSci::InterruptRequests() const {
    const uint8_t c = sccr2, s = scsr;
    const bool requests = ((c & TIE) && (s & TDRE)) || ((c & TCIE) && (s & TC)) ||
                          ((c & RIE) && (s & (RDRF | OR))) || ((c & ILIE) && (s & IDLE));
    return requests ? sourceBit : 0;
}

// ---- Registers -------------------------------------------------------------

uint8_t CSci::ReadRegister(Offset which) {
    CatchUp();
    switch (which) {
        case kBaud:
            return baud;
        case kSccr1:
            return sccr1;
        case kSccr2:
            return sccr2;
        case kScsr:
            armed = scsr;
            return scsr;
        case kScdr:
            return ReadData();
    }
    return 0;
}

uint8_t CSci::ViewRegister(Offset which) const {
    static_assert(kScdr == 4);
    const uint8_t values[5] = {baud, sccr1, sccr2, scsr, rdr};
    return values[which];
}

void CSci::WriteRegister(Offset which, uint8_t v) {
    CatchUp();
    switch (which) {
        case kBaud:
            baud = v;
            bitTime = BitTimeOf(v);
            rateOrigin = clock;
            break;
        case kSccr1:
            sccr1 = uint8_t((sccr1 & R8) | (v & (T8 | M | WAKE)));
            break;
        case kSccr2:
            WriteControl2(v);
            break;
        case kScsr:
            break;  // read-only
        case kScdr:
            WriteData(v);
            break;
    }
    Reschedule();
}

void CSci::WriteControl2(uint8_t v) {
    const uint8_t was = sccr2;
    sccr2 = v;
    const uint8_t rising = uint8_t(v & ~was), falling = uint8_t(was & ~v);
    if (rising & TE) {
        // The pin goes to the transmitter at once and idles high; an idle
        // character is queued after whatever the shifter still holds.
        preambleQueued = true;
        if (!txPinOwned) {
            port.SetPinKind(int(txPin), PinKind::Dedicated);
            txPinOwned = true;
        }
        if (txFrame == TxFrame::None) DriveTx(1);
    }
    if (falling & TE) {
        preambleQueued = breakQueued = afterBreak = false;
        if (txFrame == TxFrame::None) {
            if (txScheduled) txQuietSince = clock;
            txScheduled = false;
            ReleaseTxPin();
        }
    }
    if (rising & SBK) breakQueued = true;
    // A receiver put to sleep waits for a frame time of idle line from now on.
    if ((rising & RWU) && !rxBusy && Before(lineHighSince, clock)) lineHighSince = clock;
    TxQueued();
    if (rising & RE) {
        idleArmed = false;     // the idle line it starts on does not count
        pinHighSince = clock;  // the receiver's samples begin now
        port.SetPinKind(int(rxPin), PinKind::Dedicated);
        DriveRx(rxBusy ? (rxLevels >> rxBit) & 1 : pinLine);
        RxTryStart();
    }
    if (falling & RE) {
        rxListening = false;
        pinFrame = false;
        ReleaseRxPin();
    }
}

void CSci::WriteData(uint8_t v) {
    tdr = v;
    if (armed & TC) scsr &= uint8_t(~TC);
    if (armed & TDRE) {
        scsr &= uint8_t(~TDRE);
        tdrFull = true;
        TxQueued();
    }
    armed &= uint8_t(~(TDRE | TC));
}

uint8_t CSci::ReadData() {
    const uint8_t clears = armed & (RDRF | IDLE | OR | NF | FE);
    armed &= uint8_t(~clears);
    const uint8_t data = rdr;
    if (clears) {
        scsr &= uint8_t(~clears);
        if (clears & RDRF) RxTryStart();
        Reschedule();
    }
    return data;
}

// ---- Host side -------------------------------------------------------------

void CSci::QueueInput(const uint8_t* bytes, size_t n, Pacing pacing) {
    CatchUp();
    const uint16_t flag = pacing == Pacing::Unpaced ? kUnpaced : 0;
    for (size_t i = 0; i < n; ++i)
        input.push_back(uint16_t(bytes[i] | flag));
    RxTryStart();
    Reschedule();
}

void CSci::QueueBreak() {
    CatchUp();
    input.push_back(kBreakInput);
    RxTryStart();
    Reschedule();
}

// ---- Events ----------------------------------------------------------------

bool CSci::NextEvent(uint32_t& at, int& which) const {
    bool any = false;
    auto consider = [&](bool pending, uint32_t t, int kind) {
        if (!pending) return;
        if (Before(t, syncedCycle)) t = syncedCycle;
        if (!any || Before(t, at)) {
            at = t;
            which = kind;
            any = true;
        }
    };
    consider(rxBusy, rxAt, 0);
    consider(txScheduled, txAt, 1);
    consider(IdleWatch(), lineHighSince + FrameBits() * bitTime, 2);
    consider(PacingWait(), txQuietSince + FrameBits() * bitTime, 3);
    consider(pinFrame, pinAt, 4);
    return any;
}

void CSci::Reschedule() {
    int which = 0;
    hasNext = NextEvent(nextAt, which);
    events.Schedule(*this, hasNext ? nextAt : clock + CEventScheduler::kIdle);
}

void CSci::CatchUp() {
    if (hasNext && !Before(clock, nextAt)) Sync();
}

// Steps every event up to the clock in order, each with the clock reading as
// its own cycle.
void CSci::Sync() {
    const uint32_t now = clock;
    uint32_t at = 0;
    int which = 0;
    while (NextEvent(at, which) && !Before(now, at)) {
        clock = at;
        syncedCycle = at;
        switch (which) {
            case 0:
                RxEvent();
                break;
            case 1:
                TxEvent();
                break;
            case 2:
                IdleEvent();
                break;
            case 3:
                RxTryStart();
                break;
            default:
                PinEvent();
                break;
        }
    }
    clock = now;
    syncedCycle = now;
    // Keep the references near the clock so that differences stay small.
    rateOrigin += (now - rateOrigin) / bitTime * bitTime;
    if (!rxBusy && uint32_t(now - lineHighSince) > kLongIdle) lineHighSince = now - kLongIdle;
    if (TxQuiet() && uint32_t(now - txQuietSince) > kLongIdle) txQuietSince = now - kLongIdle;
    if (uint32_t(now - pinHighSince) > kLongIdle) pinHighSince = now - kLongIdle;
    Reschedule();
}

void CSci::Skip(uint32_t n) {
    syncedCycle += n;
    rateOrigin += n;
    txAt += n;
    rxAt += n;
    rxFrameStart += n;
    lineHighSince += n;
    txQuietSince += n;
    pinAt += n;
    pinRt1 += n;
    pinHighSince += n;
    Reschedule();
}

// ---- Transmitter -----------------------------------------------------------

bool CSci::TxHasWork() const {
    return (sccr2 & TE) &&
           (breakQueued || (sccr2 & SBK) || afterBreak || preambleQueued || tdrFull);
}

// Something may have been queued: an idle shifter starts at the next edge of
// the bit clock.
void CSci::TxQueued() {
    if (txFrame != TxFrame::None || txScheduled || !TxHasWork()) return;
    txAt = rateOrigin + ((clock - rateOrigin) / bitTime + 1) * bitTime;
    txScheduled = true;
}

// Loads the shifter with the next queued frame, at the current cycle.
bool CSci::TxStartFrame() {
    if (!(sccr2 & TE)) return false;
    const unsigned n = FrameBits();
    const uint16_t ones = uint16_t((1u << n) - 1);
    if (breakQueued || (sccr2 & SBK)) {
        breakQueued = false;
        afterBreak = true;
        txFrame = TxFrame::Break;
        txLevels = 0;
        txBits = uint8_t(n);
    } else if (afterBreak) {
        // One bit of mark after a break, so that the next start bit shows.
        afterBreak = false;
        txFrame = TxFrame::Mark;
        txLevels = 1;
        txBits = 1;
    } else if (preambleQueued) {
        preambleQueued = false;
        txFrame = TxFrame::Preamble;
        txLevels = ones;
        txBits = uint8_t(n);
    } else if (tdrFull) {
        tdrFull = false;
        scsr |= TDRE;
        txByte = tdr;
        const unsigned ninth = (n == 11 && (sccr1 & T8)) ? 0x100u : 0u;
        txFrame = TxFrame::Data;
        txLevels = uint16_t((txByte | ninth) << 1 | 1u << (n - 1));
        txBits = uint8_t(n);
    } else {
        return false;
    }
    txBit = 0;
    txBitTime = bitTime;
    DriveTx(txLevels & 1);
    txAt = clock + txBitTime;
    txScheduled = true;
    return true;
}

void CSci::TxEvent() {
    txScheduled = false;
    if (txFrame == TxFrame::None) {
        TxStartFrame();
        return;
    }
    if (++txBit < txBits) {
        DriveTx((txLevels >> txBit) & 1);
        txAt = clock + txBitTime;
        txScheduled = true;
        return;
    }
    const TxFrame done = txFrame;
    txFrame = TxFrame::None;
    if (host) {
        if (done == TxFrame::Data) host->SciTransmitted(txByte, clock);
        if (done == TxFrame::Break) host->SciBreakSent(clock);
    }
    // A frame that follows at once drives its own first bit: a break after a
    // break keeps the line low, with no high of no time between them.
    if (TxStartFrame()) return;
    DriveTx(1);
    scsr |= TC;
    txQuietSince = clock;
    if (!(sccr2 & TE)) ReleaseTxPin();
}

void CSci::DriveTx(unsigned level) {
    if (txPinOwned) port.SetPinFromFunction(int(txPin), uint8_t(level & 1));
}

// A pin the SCI gives back takes the kind DDRD gives it.
void CSci::ReleasePin(unsigned n) {
    port.SetPinKind(int(n), ddr.value & (1u << n) ? PinKind::Output : PinKind::Input);
}

void CSci::ReleaseTxPin() {
    txPinOwned = false;
    ReleasePin(txPin);
}

void CSci::ReleaseRxPin() {
    ReleasePin(rxPin);
}

// ---- Receiver --------------------------------------------------------------

bool CSci::TxQuiet() const {
    return txFrame == TxFrame::None && !txScheduled && !TxHasWork();
}

bool CSci::PacingWait() const {
    return !rxBusy && !pinFrame && (sccr2 & RE) && !input.empty() && !(input.front() & kUnpaced) &&
           !(scsr & RDRF) && TxQuiet();
}

// The far end starts its next frame now if it may.
void CSci::RxTryStart() {
    if (rxBusy || pinFrame || !(sccr2 & RE) || input.empty()) return;
    if (!(input.front() & kUnpaced)) {
        if ((scsr & RDRF) || !TxQuiet()) return;
        if (Before(clock, txQuietSince + FrameBits() * bitTime)) return;
    }
    const uint16_t value = input.front() & 0x1FF;
    input.pop_front();
    const unsigned n = FrameBits();
    rxIsBreak = value == kBreakInput;
    rxLevels = rxIsBreak ? 0 : uint16_t((value & 0x1FF) << 1 | 1u << (n - 1));
    rxBits = uint8_t(n);
    rxBit = 0;
    rxBitTime = bitTime;
    rxFrameStart = clock;
    rxListening = true;
    rxPhase = RxPhase::Bits;
    rxBusy = true;
    DriveRx(0);
    rxAt = clock + rxBitTime;
}

void CSci::RxEvent() {
    switch (rxPhase) {
        case RxPhase::Bits: {
            const unsigned level = (rxLevels >> ++rxBit) & 1;
            DriveRx(level);
            if (rxBit + 1u == rxBits) {
                // The stop bit: sampled 10/16 of the way in.
                if (level) lineHighSince = clock;
                rxPhase = RxPhase::Sample;
                rxAt = clock + 10 * (rxBitTime / 16);
            } else {
                rxAt = clock + rxBitTime;
            }
            break;
        }
        case RxPhase::Sample:
            RxSample();
            rxPhase = RxPhase::End;
            rxAt = rxFrameStart + rxBits * rxBitTime;
            break;
        case RxPhase::End:
            rxBusy = false;
            if (rxIsBreak) lineHighSince = clock;
            // The line goes back to what the outside drives on the pin.
            if (rxIsBreak || !pinLine) DriveRx(pinLine);
            pinHighSince = clock;
            RxTryStart();
            break;
    }
}

// The stop bit has been sampled: the character is complete.
void CSci::RxSample() {
    if (!rxListening || !(sccr2 & RE)) return;
    const bool nine = rxBits == 11;
    const unsigned data = (rxLevels >> 1) & (nine ? 0x1FFu : 0xFFu);
    ReceiveCharacter(data, nine, !((rxLevels >> (rxBits - 1)) & 1), false);
}

void CSci::ReceiveCharacter(unsigned data, bool nine, bool framingError, bool noise) {
    if (sccr2 & RWU) {
        // Asleep: only an address mark (MSB set) wakes the receiver, and that
        // character is received.
        if (!(sccr1 & WAKE) || !(data & (nine ? 0x100u : 0x80u))) return;
        sccr2 &= uint8_t(~RWU);
    }
    idleArmed = true;
    if (scsr & RDRF) {
        scsr |= OR;  // the new character is lost
        return;
    }
    rdr = uint8_t(data);
    if (nine) sccr1 = uint8_t((sccr1 & ~R8) | (data & 0x100 ? R8 : 0));
    scsr |= RDRF;
    if (framingError) scsr |= FE;
    if (noise) scsr |= NF;
}

void CSci::DriveRx(unsigned level) {
    if (sccr2 & RE) port.SetPinFromFunction(int(rxPin), uint8_t(level & 1));
}

// Whether a full frame time of idle line will do something: set IDLE, or
// wake a receiver that sleeps until the line goes idle.
bool CSci::IdleWatch() const {
    if (rxBusy || pinFrame || !pinLine || !(sccr2 & RE)) return false;
    if (sccr2 & RWU) return !(sccr1 & WAKE);
    return idleArmed;
}

void CSci::IdleEvent() {
    if (sccr2 & RWU) {
        sccr2 &= uint8_t(~RWU);  // woken by the idle line, which sets no IDLE
    } else {
        scsr |= IDLE;
    }
    idleArmed = false;
}

// ---- Receiver on the pin ---------------------------------------------------

// Events up to now have seen the old level; the RT samples after this cycle
// see the new one.
void CSci::PinDriven(int, uint8_t level) {
    CatchUp();
    level &= 1;
    if (level == pinLine) return;
    pinLine = level;
    if (level) {
        pinHighSince = clock;
        if (!rxBusy && !pinFrame) lineHighSince = clock;  // the idle line counts from here
    } else if (PinListening()) {
        PinStartEdge();
    }
    if (!rxBusy) DriveRx(level);
    Reschedule();
}

// The receiver searches the pin for a start bit while it is enabled and no
// frame, queued or from the pin, is on the line.
bool CSci::PinListening() const {
    return (sccr2 & RE) && !rxBusy && !pinFrame;
}

// PD0 fell: RT1 is the first RT tick after now, a start bit when the three
// samples before it saw the line high.
void CSci::PinStartEdge() {
    const uint32_t rt = bitTime / 16;
    const uint32_t rt1 = rateOrigin + ((clock - rateOrigin) / rt + 1) * rt;
    if (!Before(pinHighSince, rt1 - 3 * rt)) return;
    pinFrame = true;
    pinRt = rt;
    pinRt1 = rt1;
    pinBits = uint8_t(FrameBits());
    pinBit = pinSample = pinVotes = 0;
    pinNoise = false;
    pinData = 0;
    pinAt = PinSampleAt();
}

// RT3, RT5 and RT7 of the start bit (its verification), then RT8, RT9 and
// RT10 of every bit, the start bit included.
uint32_t CSci::PinSampleAt() const {
    const uint32_t rt =
        pinBit == 0 && pinSample < 3 ? 2u + 2u * pinSample : 16u * pinBit + 7u + pinSample % 3;
    return pinRt1 + rt * pinRt;
}

void CSci::PinEvent() {
    pinVotes = uint8_t(pinVotes | pinLine << (pinSample % 3));
    if (++pinSample % 3 != 0) {
        pinAt = PinSampleAt();
        return;
    }
    const int ones = std::popcount(unsigned(pinVotes));
    const unsigned level = ones >= 2 ? 1u : 0u;
    // Noise: samples that differ, or any high one in the start bit's RT8,
    // RT9 and RT10.
    const bool startSamples = pinBit == 0 && pinSample == 6;
    pinNoise = pinNoise || (ones != 0 && (ones != 3 || startSamples));
    pinVotes = 0;
    if (pinBit == 0 && pinSample == 3) {
        if (level) {
            // Not verified: the search begins again (a start bit needs the
            // line high again first), and so does the count of idle line.
            pinFrame = false;
            if (pinLine) lineHighSince = pinHighSince;
            RxTryStart();
            return;
        }
        pinAt = PinSampleAt();  // the start bit's RT8: noise only
        return;
    }
    pinSample = 0;
    if (pinBit > 0 && pinBit + 1u < pinBits) pinData = uint16_t(pinData | level << (pinBit - 1));
    if (pinBit + 1u < pinBits) {
        ++pinBit;
        pinAt = PinSampleAt();
        return;
    }
    // The stop bit: the character is complete.
    pinFrame = false;
    ReceiveCharacter(pinData, pinBits == 11, level == 0, pinNoise);
    if (pinLine) {
        const uint32_t stopBit = pinRt1 + 16u * (pinBits - 1u) * pinRt;
        lineHighSince = Before(pinHighSince, stopBit) ? stopBit : pinHighSince;
    }
    RxTryStart();
}
