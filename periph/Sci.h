// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>

#include "periph/EventScheduler.h"
#include "periph/InterruptRequests.h"
#include "periph/IoRegister.h"
#include "periph/IoRegisters.h"
#include "periph/PeripheralContext.h"
#include "periph/Port.h"

class CDdrRegister;
class CSciHost;

// Register bits of the serial communications interface.
namespace SciBits {
// SCCR1
inline constexpr uint8_t R8 = 0x80, T8 = 0x40, M = 0x10, WAKE = 0x08;
// SCCR2
inline constexpr uint8_t TIE = 0x80, TCIE = 0x40, RIE = 0x20, ILIE = 0x10, TE = 0x08, RE = 0x04,
                         RWU = 0x02, SBK = 0x01;
// SCSR
inline constexpr uint8_t TDRE = 0x80, TC = 0x40, RDRF = 0x20, IDLE = 0x10, OR = 0x08, NF = 0x04,
                         FE = 0x02;
}  // namespace SciBits

// The asynchronous serial communications interface: BAUD, SCCR1, SCCR2, SCSR
// and SCDR at the five offsets of its instance (0x2B to 0x2F on the standard
// chip), the transmitter on its TxD pin (PD1) and the receiver on its RxD pin
// (PD0).
//
// Timing, in E cycles:
// - A bit time is 16 x prescaler (SCP1:0: 1, 3, 4, 13) x divider (SCR2:0: 1
//   to 128): at BAUD 0x30, 208 cycles (9615 baud at the 2 MHz E clock). A
//   frame is 10 bit times (start, 8 data bits LSB first, stop), 11 with
//   SCCR1.M (the ninth bit is T8 / R8).
// - The transmitter's bit clock runs freely from the last BAUD write (or the
//   reset): a frame starts at its next edge after something was queued (the
//   preamble that TE's 0-to-1 edge queues, a break, or the byte a cleared TDRE
//   gave), and the next queued frame follows at once when a frame ends. TDRE
//   is set as the byte moves into the shifter, TC when the last frame ends
//   with nothing queued; the host is handed each byte at the cycle its stop
//   bit ends. PD1 carries every bit at its own cycle while the transmitter
//   owns the pin (from TE set until the frame in progress at TE clear ends).
// - The receiver takes the far end's frames at the same bit time. A frame's
//   stop bit is sampled 10/16 of a bit into it, 9 10/16 bit times after the
//   start edge (2002 cycles at 9615 baud): that is when RDRF, or OR, and FE
//   are set. IDLE (and the idle-line wake-up) come when RxD has been high for
//   a full frame time counted from the stop bit (for the wake-up, from the
//   RWU write if that came later). With RE set PD0 shows the line, bit by
//   bit.
// - The receiver also listens to its RxD pin: a level driven on it from
//   outside (the port window, a run's --pin events) is the line whenever no
//   queued frame is on it. The RT clock (16 ticks a bit time, those of the
//   bit clock) samples it: a low sample that three high ones preceded is
//   RT1 of a start bit, which RT3, RT5 and RT7 verify (at least two low; NF
//   unless all three are). Every bit, the start bit included, is then
//   sampled at RT8, RT9 and RT10: the majority is its level (the start bit
//   stays a start bit), NF is set when they differ or a start bit sample is
//   high, and a low stop bit sets FE. The character is complete at the stop
//   bit's RT10, where RDRF, or OR while RDRF is still set, FE and NF are set
//   as for queued frames; a frame time of high line from the stop bit on
//   sets IDLE. Nothing is scheduled but the samples of a frame: a quiet pin
//   costs nothing.
// - Input is queued with a pacing of its own. Paced bytes (a file fed to a
//   program) lose nothing: the next one starts only once the receiver is
//   enabled, the line is free, RDRF is clear and the transmitter has been
//   quiet for a frame time, as a script waits for a program to finish
//   talking before it sends the next byte (a monitor drops what comes while
//   it prints). Unpaced bytes (keys, a paste) follow each other back to back
//   while RE is set, as a terminal sends them, and a slow program sees OR.
//
// Flags are cleared as on the chip: TDRE and TC by an SCSR read that saw them
// set followed by an SCDR write, RDRF, IDLE, OR, NF and FE by an SCSR read
// that saw them set followed by an SCDR read. An SCDR write without the first
// step leaves TDRE set and sends nothing. Views (CIoRegister::View) take no
// part in the sequences.
//
// The register reset gives the registers their reset values, stops both
// halves, drops the frame on the line and returns PD0 and PD1 to port D; the
// input queue is kept.
class CSci final : public CScheduledDevice,
                   public CInterruptRequester,
                   public CRegisterReset,
                   public CPinListener {
public:
    static constexpr UnitKind kUnitKind = UnitKind::Sci;
    // Its registers, pins and source from the chip's description.
    CSci(const CPeripheralContext& context, const SSciInstance& instance);
    CSci(const CSci&) = delete;
    CSci& operator=(const CSci&) = delete;

    void Sync() override;
    void Skip(uint32_t n) override;
    void ClockReset() override;
    uint32_t InterruptRequests() const override;
    void RegisterReset() override { Reset(); }
    // A level driven on the RxD pin from outside.
    void PinDriven(int n, uint8_t level) override;

    // The far end. Null: transmitted characters go nowhere.
    void SetHost(CSciHost* h) { host = h; }
    enum class Pacing : uint8_t { Paced, Unpaced };
    // Bytes the far end sends, after those already queued.
    void QueueInput(const uint8_t* bytes, size_t n, Pacing pacing = Pacing::Paced);
    // A break character (ten or eleven bit times low) after the queued input.
    void QueueBreak();
    size_t InputQueued() const { return input.size(); }
    void ClearInput() { input.clear(); }

    // Whether the transmitter has a frame on the line or one still to send
    // (as of the last Sync).
    bool TxPending() const { return !TxQuiet(); }
    // The bit time the registers give now.
    uint32_t BitTime() const { return bitTime; }
    static uint32_t BitTimeOf(uint8_t baud);
    uint8_t Baud() const { return baud; }
    uint8_t Control1() const { return sccr1; }
    uint8_t Control2() const { return sccr2; }
    uint8_t Status() const { return scsr; }

private:
    enum class TxFrame : uint8_t { None, Data, Preamble, Break, Mark };
    enum class RxPhase : uint8_t { Bits, Sample, End };
    enum Offset : unsigned { kBaud = 0, kSccr1, kSccr2, kScsr, kScdr };
    // Queue entries: the byte, or kBreakInput, and kUnpaced.
    static constexpr uint16_t kBreakInput = 0x100;
    static constexpr uint16_t kUnpaced = 0x200;

    // The register objects at 0x2B..0x2F: hooks into the SCI.
    class CRegister final : public CIoRegister {
    public:
        CRegister(CSci& sci_, Offset which_) : sci(sci_), which(which_) {}
        uint8_t Read() override { return sci.ReadRegister(which); }
        void Write(uint8_t v) override { sci.WriteRegister(which, v); }
        uint8_t View() const override { return sci.ViewRegister(which); }

    private:
        CSci& sci;
        Offset which;
    };
    uint8_t ReadRegister(Offset which);
    uint8_t ViewRegister(Offset which) const;
    void WriteRegister(Offset which, uint8_t v);
    void WriteControl2(uint8_t v);
    void WriteData(uint8_t v);
    uint8_t ReadData();

    unsigned FrameBits() const { return sccr1 & SciBits::M ? 11u : 10u; }
    void Reset();
    void Reschedule();
    // Syncs when an event has come: the register hooks, which the register
    // block calls after syncing what is due, and the host side.
    void CatchUp();
    // The earliest pending event, no earlier than syncedCycle; false: none.
    bool NextEvent(uint32_t& at, int& which) const;

    // Transmitter.
    bool TxHasWork() const;
    void TxQueued();
    bool TxStartFrame();
    void TxEvent();
    void DriveTx(unsigned level);
    void ReleasePin(unsigned n);
    void ReleaseTxPin();
    void ReleaseRxPin();
    // Receiver.
    void RxTryStart();
    bool TxQuiet() const;
    // Whether the queue's first byte is paced and waits only for the
    // transmitter's quiet frame time.
    bool PacingWait() const;
    void RxEvent();
    void RxSample();
    // A complete character, from a queued frame or the pin.
    void ReceiveCharacter(unsigned data, bool nine, bool framingError, bool noise);
    void DriveRx(unsigned level);
    // Receiver on the pin.
    bool PinListening() const;
    void PinStartEdge();
    void PinEvent();
    uint32_t PinSampleAt() const;
    bool IdleWatch() const;
    void IdleEvent();

    CRegister registers[5] = {
        {*this, kBaud}, {*this, kSccr1}, {*this, kSccr2}, {*this, kScsr}, {*this, kScdr}};
    uint8_t baud = 0, sccr1 = 0, sccr2 = 0, scsr = 0, rdr = 0, tdr = 0;
    uint8_t armed = 0;  // the flags the last SCSR read saw set
    uint32_t bitTime = 16;
    uint32_t rateOrigin = 0;   // an edge of the transmitter's bit clock
    uint32_t syncedCycle = 0;  // the SCI is up to date up to here
    bool hasNext = false;      // nextAt: the event the scheduler holds
    uint32_t nextAt = 0;

    // Transmitter: the frame in the shifter, bit by bit.
    TxFrame txFrame = TxFrame::None;
    bool txScheduled = false;  // txAt is a pending event
    bool tdrFull = false;
    bool preambleQueued = false;
    bool breakQueued = false;
    bool afterBreak = false;
    bool txPinOwned = false;
    uint8_t txByte = 0;
    uint8_t txBits = 0, txBit = 0;
    uint16_t txLevels = 0;
    uint32_t txBitTime = 0;
    uint32_t txAt = 0;

    // Receiver: the far end's frame on the line.
    bool rxBusy = false;
    bool rxListening = false;  // the receiver saw this frame's start bit
    bool rxIsBreak = false;
    bool idleArmed = false;  // a character came since IDLE was last set
    RxPhase rxPhase = RxPhase::Bits;
    uint8_t rxBits = 0, rxBit = 0;
    uint16_t rxLevels = 0;
    uint32_t rxBitTime = 0;
    uint32_t rxFrameStart = 0;
    uint32_t rxAt = 0;
    uint32_t lineHighSince = 0;  // RxD high from this cycle on, while not busy
    std::deque<uint16_t> input;
    uint32_t txQuietSince = 0;  // the transmitter has had nothing to do since

    // Receiver on the pin: the far end's frame as the RT clock samples PD0.
    bool pinFrame = false;  // a start bit was seen: pinAt is a pending sample
    uint8_t pinLine = 1;    // the level driven on PD0 from outside
    uint8_t pinBits = 10;   // the frame's bits, start and stop included
    uint8_t pinBit = 0;     // the bit being sampled: 0 is the start bit
    uint8_t pinSample = 0;  // its samples so far (three per bit, six for the start bit)
    uint8_t pinVotes = 0;   // their levels, bit i for sample i
    bool pinNoise = false;
    uint16_t pinData = 0;
    uint32_t pinHighSince = 0;  // the receiver has seen PD0 high after this cycle
    uint32_t pinRt = 1;         // the frame's RT period
    uint32_t pinRt1 = 0;        // the cycle of the start bit's RT1
    uint32_t pinAt = 0;

    // The instance: TxD and RxD on `port`, the mask bit of its source.
    unsigned txPin;
    unsigned rxPin;
    uint32_t sourceBit;

    CIoRegisters& io;
    CPort& port;
    CDdrRegister& ddr;
    uint32_t& clock;
    CEventScheduler& events;
    CSciHost* host = nullptr;
};
