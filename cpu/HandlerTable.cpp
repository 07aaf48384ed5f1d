// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/HandlerTable.h"

#include <type_traits>

#include "core/InterruptSources.h"
#include "cpu/ArithmeticImpl.h"
#include "cpu/BitOpsImpl.h"
#include "cpu/BranchesImpl.h"
#include "cpu/DataMovementImpl.h"
#include "cpu/FlowImpl.h"
#include "cpu/InterruptsImpl.h"
#include "cpu/LogicImpl.h"
#include "cpu/StackImpl.h"
#include "cpu/UnaryImpl.h"

// The trap runs as SWI does after its opcode fetch (one more cycle, the
// nine-byte frame, one cycle, the vector), with the address of the opcode's
// first byte, its prefix if it has one, as the return address: 14 cycles for
// a page-1 byte, 15 after a prefix.
bool IllegalOpcode(CHc11Cpu& cpu) {
    return TrapIllegalOpcode(cpu, 1);
}

bool TrapIllegalOpcode(CHc11Cpu& cpu, uint16_t length) {
    cpu.PC = uint16_t(cpu.PC - length);
    cpu.Tick();
    cpu.PushFrame();
    cpu.Tick();
    cpu.CCR |= Ccr::I;
    cpu.FetchVector(0x38);
    return false;
}

namespace {

using namespace Op;

bool IllegalAfterPrefix(CHc11Cpu& cpu) {
    return TrapIllegalOpcode(cpu, 2);
}

// Page 2: the second byte after 0x18 selects the entry 256 + byte.
template <bool E>
bool PrefixPage2(CHc11Cpu& cpu) {
    const uint8_t opcode = cpu.FetchByte<E>();
    return HandlersFor<E>()[256 + opcode](cpu);
}

// Page 3 (after 0x1A): seven opcodes.
template <bool E>
bool PrefixPage3(CHc11Cpu& cpu) {
    switch (cpu.FetchByte<E>()) {
        case 0x83:
            return Alu16<Mode::Imm, E>::Cpd(cpu);
        case 0x93:
            return Alu16<Mode::Dir, E>::Cpd(cpu);
        case 0xA3:
            return Alu16<Mode::IndX, E>::Cpd(cpu);
        case 0xB3:
            return Alu16<Mode::Ext, E>::Cpd(cpu);
        case 0xAC:
            return Alu16<Mode::IndX, E>::Cpy(cpu);
        case 0xEE:
            return Load<Mode::IndX, E>::Ldy(cpu);
        case 0xEF:
            return Store<Mode::IndX, E>::Sty(cpu);
        default:
            return TrapIllegalOpcode(cpu, 2);
    }
}

// Page 4 (after 0xCD): four opcodes, all indexed by Y.
template <bool E>
bool PrefixPage4(CHc11Cpu& cpu) {
    switch (cpu.FetchByte<E>()) {
        case 0xA3:
            return Alu16<Mode::IndY, E>::Cpd(cpu);
        case 0xAC:
            return Alu16<Mode::IndY, E>::Cpx(cpu);
        case 0xEE:
            return Load<Mode::IndY, E>::Ldx(cpu);
        case 0xEF:
            return Store<Mode::IndY, E>::Stx(cpu);
        default:
            return TrapIllegalOpcode(cpu, 2);
    }
}

using Table = std::array<Handler, kHandlerCount>;

// A table's entry for a handler: the handler itself (AsIs), or the handler
// with its opcode fetch's cycle and step of PC in front (WithFetch), for the
// step that takes the opcode from plain storage itself and leaves that to the
// handler: one update of PC and of the cycle count per instruction, where the
// handler's own are merged with it. A page-2 handler behind its prefix, both
// bytes read from plain storage, gets both fetches in front (kBytes 2; only
// in the lazy mode, in which nothing can happen between the two fetches).
template <bool E, Handler F, unsigned kBytes = 1>
uint32_t Fetched(CHc11Cpu& cpu, uint32_t pc) {
    static_assert(kBytes == 1 || !E, "the every-cycle mode fetches the prefix's byte itself");
    for (unsigned i = 0; i < kBytes; ++i)
        cpu.Tick<E>();
    cpu.PC = uint16_t(pc + kBytes);
    // STOP's answer (held) reaches the loop through the service event.
    F(cpu);
    return cpu.PC;
}
struct AsIs {
    using Entry = Handler;
    template <bool E, Handler F>
    static constexpr Entry kOf = F;
};
struct WithFetch {
    using Entry = FetchingHandler;
    template <bool E, Handler F>
    static constexpr Entry kOf = Fetched<E, F>;
};
struct WithPrefixFetch {
    using Entry = FetchingHandler;
    template <bool E, Handler F>
    static constexpr Entry kOf = Fetched<false, F, 2>;
};
// The prefix 0x18 in the lazy mode's fetching table: page 2's own fetching
// handler for the byte after it.
uint32_t FetchedPrefixPage2(CHc11Cpu& cpu, uint32_t pc);
template <class P, bool E, Handler F>
inline constexpr typename P::Entry Put = P::template kOf<E, F>;

// The accumulator-memory columns of one row (0x8n..0xFn): low nibbles 0-2,
// 4-6, 8-B. Column 7 (store) has no immediate form.
template <class P, Acc R, Mode M, bool E>
constexpr void AccumulatorRow(auto& t, std::size_t base) {
    t[base + 0x0] = Put<P, E, Alu8<R, M, E>::Sub>;
    t[base + 0x1] = Put<P, E, Alu8<R, M, E>::Cmp>;
    t[base + 0x2] = Put<P, E, Alu8<R, M, E>::Sbc>;
    t[base + 0x4] = Put<P, E, Logic8<R, M, E>::And>;
    t[base + 0x5] = Put<P, E, Logic8<R, M, E>::Bit>;
    t[base + 0x8] = Put<P, E, Logic8<R, M, E>::Eor>;
    t[base + 0x9] = Put<P, E, Alu8<R, M, E>::Adc>;
    t[base + 0xA] = Put<P, E, Logic8<R, M, E>::Ora>;
    t[base + 0xB] = Put<P, E, Alu8<R, M, E>::Add>;
    if constexpr (R == Acc::A) {
        t[base + 0x6] = Put<P, E, Load<M, E>::Ldaa>;
        if constexpr (M != Mode::Imm) t[base + 0x7] = Put<P, E, Store<M, E>::Staa>;
    } else {
        t[base + 0x6] = Put<P, E, Load<M, E>::Ldab>;
        if constexpr (M != Mode::Imm) t[base + 0x7] = Put<P, E, Store<M, E>::Stab>;
    }
}

// The unary columns of one row (0x4n..0x7n); columns 1, 2, 5 and B are
// illegal, E is JMP on the memory rows.
template <class P, auto Where, bool E>
constexpr void UnaryRow(auto& t, std::size_t base) {
    using U = Unary<Where, E>;
    t[base + 0x0] = Put<P, E, U::Neg>;
    t[base + 0x3] = Put<P, E, U::Com>;
    t[base + 0x4] = Put<P, E, U::Lsr>;
    t[base + 0x6] = Put<P, E, U::Ror>;
    t[base + 0x7] = Put<P, E, U::Asr>;
    t[base + 0x8] = Put<P, E, U::Asl>;
    t[base + 0x9] = Put<P, E, U::Rol>;
    t[base + 0xA] = Put<P, E, U::Dec>;
    t[base + 0xC] = Put<P, E, U::Inc>;
    t[base + 0xD] = Put<P, E, U::Tst>;
    t[base + 0xF] = Put<P, E, U::Clr>;
}

// The A-side row of a memory mode: the accumulator columns, SUBD, CPX (or
// CPY after 0x18), JSR, LDS, STS.
template <class P, Mode M, bool E>
constexpr void ASideMemoryRow(auto& t, std::size_t base, bool yPage) {
    AccumulatorRow<P, Acc::A, M, E>(t, base);
    t[base + 0x3] = Put<P, E, Alu16<M, E>::Subd>;
    t[base + 0xC] = yPage ? Put<P, E, Alu16<M, E>::Cpy> : Put<P, E, Alu16<M, E>::Cpx>;
    t[base + 0xD] = Put<P, E, Jump<M, E>::Jsr>;
    t[base + 0xE] = Put<P, E, Load<M, E>::Lds>;
    t[base + 0xF] = Put<P, E, Store<M, E>::Sts>;
}

// The B-side row of a memory mode: the accumulator columns, ADDD, LDD, STD,
// LDX/STX (LDY/STY after 0x18).
template <class P, Mode M, bool E>
constexpr void BSideMemoryRow(auto& t, std::size_t base, bool yPage) {
    AccumulatorRow<P, Acc::B, M, E>(t, base);
    t[base + 0x3] = Put<P, E, Alu16<M, E>::Addd>;
    t[base + 0xC] = Put<P, E, Load<M, E>::Ldd>;
    t[base + 0xD] = Put<P, E, Store<M, E>::Std>;
    t[base + 0xE] = yPage ? Put<P, E, Load<M, E>::Ldy> : Put<P, E, Load<M, E>::Ldx>;
    t[base + 0xF] = yPage ? Put<P, E, Store<M, E>::Sty> : Put<P, E, Store<M, E>::Stx>;
}

template <bool E>
constexpr void OtherEntries(Table& t);

template <class P, bool E>
constexpr typename P::Entry PrefixEntry() {
    if constexpr (std::is_same_v<P, WithFetch> && !E)
        return FetchedPrefixPage2;
    else
        return Put<P, E, PrefixPage2<E>>;
}

template <bool E, class P>
constexpr auto BuildTable() {
    constexpr bool kAsIs = std::is_same_v<P, AsIs>;
    std::array<typename P::Entry, kAsIs ? kHandlerCount : 256> t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = Put<P, E, IllegalOpcode>;

    // Page 1.
    constexpr typename P::Entry kRow0[16] = {
        Put<P, E, Test<E>>, Put<P, E, Nop<E>>,  Put<P, E, Idiv<E>>, Put<P, E, Fdiv<E>>,
        Put<P, E, Lsrd<E>>, Put<P, E, Asld<E>>, Put<P, E, Tap<E>>,  Put<P, E, Tpa<E>>,
        Put<P, E, Inx<E>>,  Put<P, E, Dex<E>>,  Put<P, E, Clv<E>>,  Put<P, E, Sev<E>>,
        Put<P, E, Clc<E>>,  Put<P, E, Sec<E>>,  Put<P, E, Cli<E>>,  Put<P, E, Sei<E>>};
    constexpr typename P::Entry kRow1[16] = {Put<P, E, Sba<E>>,
                                             Put<P, E, Cba<E>>,
                                             Put<P, E, BitOps<Mode::Dir, E>::Brset>,
                                             Put<P, E, BitOps<Mode::Dir, E>::Brclr>,
                                             Put<P, E, BitOps<Mode::Dir, E>::Bset>,
                                             Put<P, E, BitOps<Mode::Dir, E>::Bclr>,
                                             Put<P, E, Tab<E>>,
                                             Put<P, E, Tba<E>>,
                                             PrefixEntry<P, E>(),
                                             Put<P, E, Daa<E>>,
                                             Put<P, E, PrefixPage3<E>>,
                                             Put<P, E, Aba<E>>,
                                             Put<P, E, BitOps<Mode::IndX, E>::Bset>,
                                             Put<P, E, BitOps<Mode::IndX, E>::Bclr>,
                                             Put<P, E, BitOps<Mode::IndX, E>::Brset>,
                                             Put<P, E, BitOps<Mode::IndX, E>::Brclr>};
    constexpr typename P::Entry kRow2[16] = {
        Put<P, E, Bra<E>>, Put<P, E, Brn<E>>, Put<P, E, Bhi<E>>, Put<P, E, Bls<E>>,
        Put<P, E, Bcc<E>>, Put<P, E, Bcs<E>>, Put<P, E, Bne<E>>, Put<P, E, Beq<E>>,
        Put<P, E, Bvc<E>>, Put<P, E, Bvs<E>>, Put<P, E, Bpl<E>>, Put<P, E, Bmi<E>>,
        Put<P, E, Bge<E>>, Put<P, E, Blt<E>>, Put<P, E, Bgt<E>>, Put<P, E, Ble<E>>};
    constexpr typename P::Entry kRow3[16] = {
        Put<P, E, Tsx<E>>,  Put<P, E, Ins<E>>, Put<P, E, Pula<E>>, Put<P, E, Pulb<E>>,
        Put<P, E, Des<E>>,  Put<P, E, Txs<E>>, Put<P, E, Psha<E>>, Put<P, E, Pshb<E>>,
        Put<P, E, Pulx<E>>, Put<P, E, Rts<E>>, Put<P, E, Abx<E>>,  Put<P, E, Rti>,
        Put<P, E, Pshx<E>>, Put<P, E, Mul<E>>, Put<P, E, Wai>,     Put<P, E, Swi>};
    for (std::size_t i = 0; i < 16; ++i) {
        t[0x00 + i] = kRow0[i];
        t[0x10 + i] = kRow1[i];
        t[0x20 + i] = kRow2[i];
        t[0x30 + i] = kRow3[i];
    }
    UnaryRow<P, Acc::A, E>(t, 0x40);
    UnaryRow<P, Acc::B, E>(t, 0x50);
    UnaryRow<P, Mode::IndX, E>(t, 0x60);
    UnaryRow<P, Mode::Ext, E>(t, 0x70);
    t[0x6E] = Put<P, E, Jump<Mode::IndX, E>::Jmp>;
    t[0x7E] = Put<P, E, Jump<Mode::Ext, E>::Jmp>;

    AccumulatorRow<P, Acc::A, Mode::Imm, E>(t, 0x80);
    t[0x83] = Put<P, E, Alu16<Mode::Imm, E>::Subd>;
    t[0x8C] = Put<P, E, Alu16<Mode::Imm, E>::Cpx>;
    t[0x8D] = Put<P, E, Bsr<E>>;
    t[0x8E] = Put<P, E, Load<Mode::Imm, E>::Lds>;
    t[0x8F] = Put<P, E, Xgdx<E>>;
    ASideMemoryRow<P, Mode::Dir, E>(t, 0x90, false);
    ASideMemoryRow<P, Mode::IndX, E>(t, 0xA0, false);
    ASideMemoryRow<P, Mode::Ext, E>(t, 0xB0, false);

    AccumulatorRow<P, Acc::B, Mode::Imm, E>(t, 0xC0);
    t[0xC3] = Put<P, E, Alu16<Mode::Imm, E>::Addd>;
    t[0xCC] = Put<P, E, Load<Mode::Imm, E>::Ldd>;
    t[0xCD] = Put<P, E, PrefixPage4<E>>;
    t[0xCE] = Put<P, E, Load<Mode::Imm, E>::Ldx>;
    t[0xCF] = Put<P, E, Stop>;
    BSideMemoryRow<P, Mode::Dir, E>(t, 0xD0, false);
    BSideMemoryRow<P, Mode::IndX, E>(t, 0xE0, false);
    BSideMemoryRow<P, Mode::Ext, E>(t, 0xF0, false);

    // Page 2 and the source checks only in the table that holds them.
    if constexpr (kAsIs) {
        for (std::size_t i = 256; i < t.size(); ++i)
            t[i] = IllegalAfterPrefix;
        OtherEntries<E>(t);
    }
    return t;
}

// Page 2, the Y twins, from t[p2] on.
template <class P, bool E>
constexpr void Page2Entries(auto& t, std::size_t p2) {
    t[p2 + 0x08] = Put<P, E, Iny<E>>;
    t[p2 + 0x09] = Put<P, E, Dey<E>>;
    t[p2 + 0x1C] = Put<P, E, BitOps<Mode::IndY, E>::Bset>;
    t[p2 + 0x1D] = Put<P, E, BitOps<Mode::IndY, E>::Bclr>;
    t[p2 + 0x1E] = Put<P, E, BitOps<Mode::IndY, E>::Brset>;
    t[p2 + 0x1F] = Put<P, E, BitOps<Mode::IndY, E>::Brclr>;
    t[p2 + 0x30] = Put<P, E, Tsy<E>>;
    t[p2 + 0x35] = Put<P, E, Tys<E>>;
    t[p2 + 0x38] = Put<P, E, Puly<E>>;
    t[p2 + 0x3A] = Put<P, E, Aby<E>>;
    t[p2 + 0x3C] = Put<P, E, Pshy<E>>;
    UnaryRow<P, Mode::IndY, E>(t, p2 + 0x60);
    t[p2 + 0x6E] = Put<P, E, Jump<Mode::IndY, E>::Jmp>;
    t[p2 + 0x8C] = Put<P, E, Alu16<Mode::Imm, E>::Cpy>;
    t[p2 + 0x8F] = Put<P, E, Xgdy<E>>;
    t[p2 + 0x9C] = Put<P, E, Alu16<Mode::Dir, E>::Cpy>;
    ASideMemoryRow<P, Mode::IndY, E>(t, p2 + 0xA0, true);
    t[p2 + 0xBC] = Put<P, E, Alu16<Mode::Ext, E>::Cpy>;
    t[p2 + 0xCE] = Put<P, E, Load<Mode::Imm, E>::Ldy>;
    t[p2 + 0xDE] = Put<P, E, Load<Mode::Dir, E>::Ldy>;
    t[p2 + 0xDF] = Put<P, E, Store<Mode::Dir, E>::Sty>;
    BSideMemoryRow<P, Mode::IndY, E>(t, p2 + 0xE0, true);
    t[p2 + 0xFE] = Put<P, E, Load<Mode::Ext, E>::Ldy>;
    t[p2 + 0xFF] = Put<P, E, Store<Mode::Ext, E>::Sty>;
}

// Page 2.
template <bool E>
constexpr void OtherEntries(Table& t) {
    Page2Entries<AsIs, E>(t, 256);
}

// Page 2 of the lazy mode with both fetches in front, for FetchedPrefixPage2.
constexpr auto BuildPrefixedPage2() {
    std::array<FetchingHandler, 256> t{};
    for (auto& entry : t)
        entry = Fetched<false, IllegalAfterPrefix, 2>;
    Page2Entries<WithPrefixFetch, false>(t, 0);
    return t;
}
constexpr std::array<FetchingHandler, 256> kPrefixedPage2 = BuildPrefixedPage2();

uint32_t FetchedPrefixPage2(CHc11Cpu& cpu, uint32_t pc) {
    if (const StorageByte* r = cpu.memory.ReadableByte(uint16_t(pc + 1))) [[likely]]
        return kPrefixedPage2[uint8_t(*r)](cpu, pc);
    return Fetched<false, PrefixPage2<false>>(cpu, pc);
}

}  // namespace

constexpr std::array<Handler, kHandlerCount> handlerTable = BuildTable<false, AsIs>();
constexpr std::array<Handler, kHandlerCount> everyCycleHandlerTable = BuildTable<true, AsIs>();
constexpr std::array<FetchingHandler, 256> fetchingHandlerTable = BuildTable<false, WithFetch>();
constexpr std::array<FetchingHandler, 256> everyCycleFetchingHandlerTable =
    BuildTable<true, WithFetch>();
