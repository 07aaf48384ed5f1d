#pragma once

#include <array>
#include <cstddef>

class CHc11Cpu;

// One entry of the handler table. Opcode handlers perform every further bus
// cycle of their instruction and return false; interrupt source checks return
// whether they took their vector.
using Handler = bool (*)(CHc11Cpu&);

// 0..255 page 1, 256..511 page 2 (after 0x18), 512..527 the interrupt source
// checks indexed by HPRIO's PSEL field.
inline constexpr std::size_t kHandlerCount = 528;
extern const std::array<Handler, kHandlerCount> handlerTable;

// The illegal-opcode handling: PC from the vector at vectorBase + 0x38.
bool IllegalOpcode(CHc11Cpu& cpu);
