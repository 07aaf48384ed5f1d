// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devices/DeviceFactory.h"
#include "devices/DevicePins.h"

class CHc11Board;

// The pins that units of the chip or the board own, with the owner's name
// ("the serial port (SCI)"): no device may use them.
struct SPinClaims {
    std::map<std::pair<int, int>, std::string> owners;
    void Claim(SPinRef pin, const std::string& owner) { owners[{pin.port, pin.bit}] = owner; }
    const std::string* Owner(SPinRef pin) const;
    // The pins the board's configuration dedicates as it stands (after its
    // mode was set and the chip reset): the expanded bus on ports B and C,
    // the bootstrap's serial port and SPI on port D.
    void ClaimFromBoard(CHc11Board& board);
    // The serial port's PD0 and PD1, the SPI's PD2-PD5.
    void ClaimSci();
    void ClaimSpi();
};

// The devices on a board: built from the board's device specs, attached to
// its pins and bus, found by name. Destroying it detaches them all.
class CBoardDevices {
public:
    explicit CBoardDevices(CHc11Board& board);
    ~CBoardDevices();
    CBoardDevices(const CBoardDevices&) = delete;
    CBoardDevices& operator=(const CBoardDevices&) = delete;

    // Builds every spec, checking each on its own (CBuildDevice), then the
    // names, the claims, the pins two devices would both drive and the bus
    // addresses. On any problem nothing is kept, the problems of every spec
    // are in `problems` and the answer is false. Replaces what was built.
    bool Build(const std::vector<SDeviceSpec>& specs, const SPinClaims& claims,
               std::vector<SDeviceProblem>& problems);
    // The same checks for a changed set of devices (one added, edited or
    // removed): on a problem the devices as they were stay, attached as they
    // were. Else a device whose spec is unchanged keeps its state (an LCD its
    // text), the others are built anew, and they are attached again if they
    // were. Whoever holds the machine calls it, also between two steps of a
    // run.
    bool Change(const std::vector<SDeviceSpec>& specs, const SPinClaims& claims,
                std::vector<SDeviceProblem>& problems);
    // The specs the devices were built from, in their order.
    const std::vector<SDeviceSpec>& Specs() const { return specs; }
    void Attach();
    void Detach();
    bool Attached() const { return attached; }

    CDevice* Find(const std::string& name) const;
    const std::vector<std::unique_ptr<CDevice>>& Devices() const { return devices; }
    bool Empty() const { return devices.empty(); }

    // The built-in boards' devices: the four-character display, "display".
    static std::vector<SDeviceSpec> BuiltInSpecs();

private:
    bool Check(const std::vector<SDeviceSpec>& specs, const SPinClaims& claims,
               std::vector<SDeviceProblem>& problems, std::vector<SDeviceBuild>& built);

    CHc11Board& board;
    CDevicePins pins;
    std::vector<std::unique_ptr<CDevice>> devices;
    std::vector<SDeviceSpec> specs;  // devices[i] was built from specs[i]
    bool attached = false;
};
