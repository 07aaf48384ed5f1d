#include "core/Hc11Board.h"

#include "core/PseudoVectors.h"
#include "periph/Eeprom.h"

CHc11Board::~CHc11Board() {
    if (modeRam && cpu.memory.RemoveDevice(modeRam)) delete modeRam;
}

void CHc11Board::SetBoardMode(int newBoardMode) {
    if (boardMode != 0 && modeRam) {
        if (cpu.memory.RemoveDevice(modeRam)) delete modeRam;
        modeRam = nullptr;
    }
    boardMode = newBoardMode;
    if (boardMode >= 1 && boardMode <= 3)
        if (CEeprom* eeprom = cpu.Find<CEeprom>())
            eeprom->SetConfigCell(configSetting[size_t(boardMode - 1)]);
    CIoRegisters& io = cpu.io;
    // Ports B, C and D first get back the kinds of a fresh machine, so that the
    // board of an earlier load leaves no frozen pins behind; the reset that
    // follows sets C and D from their direction registers.
    for (int n = 0; n < 8; ++n) {
        io.portB.SetPinKind(n, PinKind::Output);
        io.portC.SetPinKind(n, PinKind::Output);
        io.portD.SetPinKind(n, PinKind::Output);
    }
    switch (boardMode) {
        case 1:
            cpu.mode = 3;
            modeRam = new CRamDevice(0xC000, 0x3FFF);
            cpu.memory.AddDevice(modeRam);
            WritePseudoVectors(0xFFC0, [this](uint16_t a, uint8_t v) { cpu.memory.Write(a, v); });
            break;
        case 2:
        case 3:
            cpu.mode = boardMode == 2 ? 0 : 3;
            modeRam = new CRamDevice(0x8000, 0x7FFF);
            cpu.memory.AddDevice(modeRam);
            for (int n = 0; n < 8; ++n) {
                io.portB.SetPinKind(n, PinKind::Dedicated);
                io.portC.SetPinKind(n, PinKind::Dedicated);
            }
            break;
        default:
            break;
    }
}

void CHc11Board::SetStartAddress(uint16_t address) {
    uint16_t at;
    if (boardMode == 1 || boardMode == 3)
        at = 0xFFFE;
    else if (boardMode == 2)
        at = 0xBFFE;
    else
        return;
    cpu.memory.Write(at, uint8_t(address >> 8));
    cpu.memory.Write(uint16_t(at + 1), uint8_t(address));
}
