// SPDX-License-Identifier: GPL-3.0-or-later
#include "devices/BoardDevices.h"

#include <cstdio>

#include "core/Hc11Board.h"

const std::string* SPinClaims::Owner(SPinRef pin) const {
    auto it = owners.find({pin.port, pin.bit});
    return it == owners.end() ? nullptr : &it->second;
}

void SPinClaims::ClaimFromBoard(CHc11Board& board) {
    CIoRegisters& io = board.cpu.io;
    for (int port = 0; port < 5; ++port)
        for (int bit = 0; bit < 8; ++bit) {
            if (io.Port(port).PinKindOf(bit) != PinKind::Dedicated) continue;
            const char* owner = port == 1 || port == 2  ? "the expanded bus"
                                : port == 3 && bit <= 1 ? "the serial port (SCI)"
                                : port == 3             ? "the SPI"
                                                        : "a timer output compare";
            Claim({port, bit}, owner);
        }
}

void SPinClaims::ClaimSci() {
    Claim({3, 0}, "the serial port (SCI)");
    Claim({3, 1}, "the serial port (SCI)");
}

void SPinClaims::ClaimSpi() {
    for (int bit = 2; bit <= 5; ++bit)
        Claim({3, bit}, "the SPI");
}

CBoardDevices::CBoardDevices(CHc11Board& board_) : board(board_), pins(board_.cpu) {}

CBoardDevices::~CBoardDevices() {
    Detach();
}

namespace {
std::string Hex4(unsigned v) {
    char t[8];
    std::snprintf(t, sizeof t, "%04X", v & 0xFFFF);
    return t;
}
}  // namespace

bool CBoardDevices::Build(const std::vector<SDeviceSpec>& wanted, const SPinClaims& claims,
                          std::vector<SDeviceProblem>& problems) {
    Detach();
    devices.clear();
    specs.clear();
    std::vector<SDeviceBuild> built;
    if (!Check(wanted, claims, problems, built)) return false;
    for (SDeviceBuild& b : built)
        devices.push_back(std::move(b.device));
    specs = wanted;
    return true;
}

bool CBoardDevices::Change(const std::vector<SDeviceSpec>& wanted, const SPinClaims& claims,
                           std::vector<SDeviceProblem>& problems) {
    const bool wasAttached = attached;
    // Detached, the devices' own bus addresses are no overlap.
    Detach();
    std::vector<SDeviceBuild> built;
    if (!Check(wanted, claims, problems, built)) {
        if (wasAttached) Attach();
        return false;
    }
    std::vector<std::unique_ptr<CDevice>> next;
    for (size_t i = 0; i < wanted.size(); ++i) {
        std::unique_ptr<CDevice> kept;
        for (size_t j = 0; j < specs.size() && !kept; ++j)
            if (devices[j] && specs[j].Same(wanted[i])) kept = std::move(devices[j]);
        next.push_back(kept ? std::move(kept) : std::move(built[i].device));
    }
    devices = std::move(next);
    specs = wanted;
    if (wasAttached) Attach();
    return true;
}

bool CBoardDevices::Check(const std::vector<SDeviceSpec>& wanted, const SPinClaims& claims,
                          std::vector<SDeviceProblem>& problems, std::vector<SDeviceBuild>& built) {
    std::map<std::pair<int, int>, std::string> driver;  // pin -> the device that drives it
    const size_t before = problems.size();
    for (const SDeviceSpec& spec : wanted) {
        SDeviceProblem problem;
        SDeviceBuild b = BuildDevice(spec, problem);
        if (!b.device) {
            problems.push_back(problem);
            continue;
        }
        auto fail = [&](const std::string& m) {
            problems.push_back({spec.line, spec.column, "device '" + spec.name + "': " + m});
        };
        bool ok = true;
        for (const SDeviceBuild& other : built)
            if (other.device->Name() == spec.name) {
                fail("another device has this name");
                ok = false;
            }
        for (const SPinUse& u : b.pins) {
            if (!ok) break;
            if (const std::string* owner = claims.Owner(u.pin)) {
                fail(PinText(u.pin) + " belongs to " + *owner);
                ok = false;
            } else if (u.role == SPinUse::Role::Drive || u.role == SPinUse::Role::Both ||
                       u.role == SPinUse::Role::Analog) {
                auto [it, fresh] = driver.try_emplace({u.pin.port, u.pin.bit}, spec.name);
                if (!fresh && it->second != spec.name) {
                    fail(PinText(u.pin) + " is driven by device '" + it->second + "' already");
                    ok = false;
                }
            }
        }
        if (ok && b.bus) {
            const std::string range = Hex4(b.busFrom) + "-" + Hex4(b.busTo);
            const int mode = board.cpu.mode;
            if (mode != 1 && mode != 3 && !board.Description().busPorts) {
                fail("the bus at " + range + " needs a board in expanded mode");
                ok = false;
            }
            for (unsigned a = b.busFrom; ok && a <= b.busTo; ++a)
                if (board.cpu.memory.FindDevice(uint16_t(a))) {
                    fail("its addresses " + range + " overlap the chip's or the board's memory");
                    ok = false;
                }
            for (const SDeviceBuild& other : built)
                if (ok && other.bus && b.busFrom <= other.busTo && other.busFrom <= b.busTo) {
                    fail("its addresses " + range + " overlap those of device '" +
                         other.device->Name() + "'");
                    ok = false;
                }
        }
        if (ok) built.push_back(std::move(b));
    }
    return problems.size() == before;
}

void CBoardDevices::Attach() {
    if (attached) return;
    const SDeviceContext context{board, pins};
    for (const auto& d : devices)
        d->Attach(context);
    attached = true;
}

void CBoardDevices::Detach() {
    if (!attached) return;
    // Last attached first: a device that chained to another's observer
    // gives it back.
    for (auto it = devices.rbegin(); it != devices.rend(); ++it)
        (*it)->Detach();
    attached = false;
}

CDevice* CBoardDevices::Find(const std::string& name) const {
    for (const auto& d : devices)
        if (d->Name() == name) return d.get();
    return nullptr;
}

std::vector<SDeviceSpec> CBoardDevices::BuiltInSpecs() {
    SDeviceSpec display;
    display.kind = "chardisplay";
    display.name = "display";
    return {display};
}
