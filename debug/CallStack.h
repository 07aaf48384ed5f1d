// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

class CHc11Cpu;

// One return address found on the stack.
struct SCallFrame {
    enum class Kind : uint8_t {
        Call,       // two bytes pushed by JSR or BSR
        Swi,        // the nine bytes of an SWI
        Interrupt,  // the nine bytes of an interrupt or the illegal-opcode trap
    };
    Kind kind = Kind::Call;
    uint16_t stackAddress = 0;   // where the return address's high byte is
    uint16_t returnAddress = 0;  // where the routine returns to
    // The JSR, BSR or SWI that pushed it; for an interrupt, the entry of its
    // handler.
    uint16_t callSite = 0;
    // For an interrupt: its vector's source, "OC2 interrupt" (several names
    // when more vectors share the handler and none of them requests now).
    std::string source;
};

// The return addresses on the stack above SP, innermost first.
//
// The stack holds no marks, so it is read with what the code tells. A word
// whose bytes before it in memory are a JSR, BSR or SWI that returns there is
// a call's return address. An interrupt frame (CCR, B, A, X, Y, PC) is known
// by the routine it entered: when the code a frame left (PC for the first)
// lies in the handler of a vector, on the straight path from its entry to its
// first RTI, the frame of that interrupt comes next, above whatever the
// handler pushed on that path. A data word that looks like a return address
// shows as one; a handler reached through more than a JMP in a vector's slot,
// or one that moves SP by other means than pushes, shows no interrupt frame.
// Reads with View, at most `depth` bytes above SP and no further than the
// memory device that holds SP+1.
std::vector<SCallFrame> FindCallStack(const CHc11Cpu& cpu, unsigned depth = 256,
                                      size_t maxFrames = 32);
