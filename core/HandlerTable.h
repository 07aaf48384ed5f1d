// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

class CHc11Cpu;

// The instruction set's dispatch table, which the execution loop indexes by
// opcode. Declared here, beside the processor, and defined with the
// instruction handlers in cpu/HandlerTable.cpp, so that cpu/ includes core/
// and never the other way round.
//
// One entry of the handler table. Opcode handlers perform every further bus
// cycle of their instruction and return false, but STOP true when it leaves
// the processor held.
using Handler = bool (*)(CHc11Cpu&);

// 0..255 page 1, 256..511 page 2 (after 0x18).
inline constexpr std::size_t kHandlerCount = 512;
// handlerTable holds the handlers for the lazy timer mode,
// everyCycleHandlerTable those for the every-cycle mode
// (CHc11Cpu::timerEveryCycle).
extern const std::array<Handler, kHandlerCount> handlerTable;
extern const std::array<Handler, kHandlerCount> everyCycleHandlerTable;

template <bool kEveryCycle>
inline const std::array<Handler, kHandlerCount>& HandlersFor() {
    if constexpr (kEveryCycle)
        return everyCycleHandlerTable;
    else
        return handlerTable;
}

// Page 1 once more, each handler with its opcode fetch's cycle and step of PC
// in front: for the step that read the opcode byte from plain storage at
// `pc` (PC), where reading it before that cycle is counted changes nothing.
// It returns PC after the instruction. The handler's own answer does not
// come back: STOP, the one handler that says held, also makes the service
// event due (CServiceEvent::RequestAttention), so the step ends as one that
// is not plain.
using FetchingHandler = uint32_t (*)(CHc11Cpu&, uint32_t pc);
extern const std::array<FetchingHandler, 256> fetchingHandlerTable;
extern const std::array<FetchingHandler, 256> everyCycleFetchingHandlerTable;

template <bool kEveryCycle>
inline const std::array<FetchingHandler, 256>& FetchingHandlersFor() {
    if constexpr (kEveryCycle)
        return everyCycleFetchingHandlerTable;
    else
        return fetchingHandlerTable;
}

// The illegal-opcode trap of a page-1 byte: the nine-byte frame with the
// opcode's address as the return address, I set, PC from vectorBase + 0x38.
bool IllegalOpcode(CHc11Cpu& cpu);
// The same for an opcode of `length` bytes fetched so far (2: a prefix and
// the byte after it).
bool TrapIllegalOpcode(CHc11Cpu& cpu, uint16_t length);
