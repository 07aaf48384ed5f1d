// SPDX-License-Identifier: GPL-3.0-or-later
#include "periph/IoRegisters.h"

#include <cstdlib>
#include <string>

namespace {

// The protection the description gives the register of that name.
SBitProtection BitsOf(const SChipDescription& chip, std::string_view name) {
    const unsigned offset = chip.OffsetOf(name);
    return offset < kRegisterBlockSize ? chip.registers[offset].protection : SBitProtection{};
}

}  // namespace

CIoRegisters::CIoRegisters(const SChipDescription& chip_, CTimerUnit& timer, CStrobeB& strobeB,
                           const CRegisterProtection& protection)
    : chip(chip_),
      portA(timer),
      portB(strobeB),
      ddrc(portC),
      ddrd(portD),
      cforc(timer),
      tctl1(portA, oc1m),
      pactl(portA, oc1m),
      oc1m(portA, pactl, tctl1),
      tmsk2(protection, BitsOf(chip_, "TMSK2")),
      bprot(protection, BitsOf(chip_, "BPROT")),
      option(protection, BitsOf(chip_, "OPTION")),
      hprio(protection, BitsOf(chip_, "HPRIO")),
      init(protection, BitsOf(chip_, "INIT")) {
    // The block's own register objects by the description's names; what a
    // peripheral owns it installs itself.
    const struct {
        std::string_view name;
        CIoRegister* object;
    } own[] = {
        {"PORTA", &portA},    {"PIOC", &pioc},       {"PORTC", &portC},    {"PORTB", &portB},
        {"PORTCL", &portC},   {"DDRC", &ddrc},       {"PORTD", &portD},    {"DDRD", &ddrd},
        {"PORTE", &portE},    {"CFORC", &cforc},     {"OC1M", &oc1m},      {"OC1D", &oc1d},
        {"TCNT", &tcnt.high}, {"TCNT.L", &tcnt.low}, {"TIC1", &tic1.high}, {"TIC1.L", &tic1.low},
        {"TIC2", &tic2.high}, {"TIC2.L", &tic2.low}, {"TIC3", &tic3.high}, {"TIC3.L", &tic3.low},
        {"TOC1", &toc1.high}, {"TOC1.L", &toc1.low}, {"TOC2", &toc2.high}, {"TOC2.L", &toc2.low},
        {"TOC3", &toc3.high}, {"TOC3.L", &toc3.low}, {"TOC4", &toc4.high}, {"TOC4.L", &toc4.low},
        {"TOC5", &toc5.high}, {"TOC5.L", &toc5.low}, {"TCTL1", &tctl1},    {"TCTL2", &tctl2},
        {"TMSK1", &tmsk1},    {"TFLG1", &tflg1},     {"TMSK2", &tmsk2},    {"TFLG2", &tflg2},
        {"PACTL", &pactl},    {"PACNT", &pacnt},     {"BPROT", &bprot},    {"EPROG2", &eprog2},
        {"OPTION", &option},  {"HPRIO", &hprio},     {"INIT", &init},      {"TEST1", &test1},
        {"CONFIG", &config},
    };
    for (unsigned offset = 0; offset < kRegisterBlockSize; ++offset) {
        map[offset] = &reserved;
        for (const auto& r : own)
            if (r.name == chip.registers[offset].name) map[offset] = r.object;
    }
    for (int n = 0; n < 8; ++n) {
        portA.SetPinKind(n, n <= 2 ? PinKind::Input : PinKind::Output);
        portB.SetPinKind(n, PinKind::Output);
        portC.SetPinKind(n, PinKind::Output);
        portD.SetPinKind(n, PinKind::Output);
        portE.SetPinKind(n, PinKind::Input);
    }
}

CDdrRegister& CIoRegisters::Ddr(int index) {
    if (index == 2) return ddrc;
    if (index != 3) std::abort();  // a description error: the port has no data direction register
    return ddrd;
}

uint8_t CIoRegisters::ResetValue(std::string_view name) const {
    const unsigned offset = chip.OffsetOf(name);
    return offset < kRegisterBlockSize ? uint8_t(chip.registers[offset].reset) : 0;
}

CPort& CIoRegisters::Port(int index) {
    switch (index) {
        case 0:
            return portA;
        case 1:
            return portB;
        case 2:
            return portC;
        case 3:
            return portD;
        default:
            return portE;
    }
}

// The order is the chip's own and matters for the pin kinds; the values are
// the description's.
void CIoRegisters::Reset(int mode) {
    const auto value = [this](std::string_view name) { return ResetValue(name); };
    portA.Write(value("PORTA"));
    pioc.Write(value("PIOC"));
    portB.Write(value("PORTB"));
    ddrc.Write(value("DDRC"));
    ddrd.Write(value("DDRD"));
    portC.Write(value("PORTC"));
    portD.Write(value("PORTD"));
    portE.Write(value("PORTE"));
    cforc.Write(value("CFORC"));
    oc1m.Write(value("OC1M"));
    oc1d.Write(value("OC1D"));
    const auto word = [&](std::string_view name) {
        return uint16_t(value(name) << 8 | value(std::string(name) + ".L"));
    };
    tcnt.Store(word("TCNT"));
    toc1.Store(word("TOC1"));
    toc2.Store(word("TOC2"));
    toc3.Store(word("TOC3"));
    toc4.Store(word("TOC4"));
    toc5.Store(word("TOC5"));
    tctl1.Write(value("TCTL1"));
    tctl2.Write(value("TCTL2"));
    tmsk1.Write(value("TMSK1"));
    tflg1.value = value("TFLG1");
    tmsk2.value = value("TMSK2");
    tflg2.value = value("TFLG2");
    pactl.Write(value("PACTL"));
    pacnt.Write(value("PACNT"));
    option.value = value("OPTION");
    bprot.value = value("BPROT");
    init.Restore(value("INIT"));
    static constexpr uint8_t kHprio[4] = {0xC5, 0x75, 0x05, 0x25};
    hprio.value = kHprio[mode & 3];
    test1.Write(mode <= 1 ? 0x08 : 0x00);  // DISR in the special modes
    config.Write(value("CONFIG"));
    for (unsigned i = 0; i < resetCount; ++i)
        resets[i]->RegisterReset();
}

void CIoRegisters::AddRegisterReset(CRegisterReset& peripheral) {
    if (resetCount == resets.size()) std::abort();  // a fixed set of on-chip devices
    resets[resetCount++] = &peripheral;
}
