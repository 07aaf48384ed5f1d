// SPDX-License-Identifier: GPL-3.0-or-later
// The devices from text as --attach gives it: one spec a line up to an empty
// line, then pairs of bytes, each a port register write (offset, value) or,
// with the offset's top bit, an input for device value % count: "0", "1",
// a key label, a count or volts picked by the second byte. The devices that
// build are attached, driven and viewed; nothing may crash or read out of
// bounds.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "cli/DeviceArgs.h"
#include "core/Hc11Board.h"
#include "core/LoadFlow.h"
#include "devices/BoardDevices.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const size_t end = text.find("\n\n");
    std::istringstream lines(text.substr(0, end));
    std::vector<SDeviceSpec> specs;
    std::string line;
    while (std::getline(lines, line) && specs.size() < 16) {
        SDeviceSpec spec;
        std::string error;
        if (DeviceArgs::ParseSpec(line, spec, error)) specs.push_back(spec);
    }
    CHc11Board board;
    LoadFlow::InitialSetup(board);
    board.SetBoardMode(3);
    CBoardDevices devices(board);
    std::vector<SDeviceProblem> problems;
    if (!devices.Build(specs, {}, problems) || devices.Empty()) return 0;
    devices.Attach();
    static const uint8_t kPorts[] = {0x00, 0x03, 0x04, 0x07, 0x08, 0x09, 0x02, 0x26, 0x20};
    static const char* const kInputs[] = {"0", "1", "5", "#", "none", "0x5A", "2.5", "A+B", "9"};
    const size_t from = end == std::string::npos ? size : end + 2;
    for (size_t i = from; i + 1 < size; i += 2) {
        board.cpu.cycleCount += data[i + 1];
        if (data[i] & 0x80) {
            CDevice& d = *devices.Devices()[data[i + 1] % devices.Devices().size()];
            std::string error;
            d.SetInput(kInputs[data[i] % std::size(kInputs)], error);
        } else {
            board.cpu.memory.Write(uint16_t(0x1000 + kPorts[data[i] % std::size(kPorts)]),
                                   data[i + 1]);
            board.cpu.memory.Read(uint16_t(0x6000 + (data[i] & 1)));
            board.cpu.memory.Write(uint16_t(0x6000 + (data[i] & 1)), data[i + 1]);
        }
    }
    for (const auto& d : devices.Devices())
        (void)d->View();
    return 0;
}
