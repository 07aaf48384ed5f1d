#include "core/HandlerTable.h"

#include "core/InterruptSources.h"
#include "cpu/Arithmetic.h"
#include "cpu/BitOps.h"
#include "cpu/Branches.h"
#include "cpu/DataMovement.h"
#include "cpu/Flow.h"
#include "cpu/Interrupts.h"
#include "cpu/Logic.h"
#include "cpu/Stack.h"
#include "cpu/Unary.h"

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

// The accumulator-memory columns of one row (0x8n..0xFn): low nibbles 0-2,
// 4-6, 8-B. Column 7 (store) has no immediate form.
template <Acc R, Mode M, bool E>
constexpr void AccumulatorRow(Table& t, std::size_t base) {
    t[base + 0x0] = Alu8<R, M, E>::Sub;
    t[base + 0x1] = Alu8<R, M, E>::Cmp;
    t[base + 0x2] = Alu8<R, M, E>::Sbc;
    t[base + 0x4] = Logic8<R, M, E>::And;
    t[base + 0x5] = Logic8<R, M, E>::Bit;
    t[base + 0x8] = Logic8<R, M, E>::Eor;
    t[base + 0x9] = Alu8<R, M, E>::Adc;
    t[base + 0xA] = Logic8<R, M, E>::Ora;
    t[base + 0xB] = Alu8<R, M, E>::Add;
    if constexpr (R == Acc::A) {
        t[base + 0x6] = Load<M, E>::Ldaa;
        if constexpr (M != Mode::Imm) t[base + 0x7] = Store<M, E>::Staa;
    } else {
        t[base + 0x6] = Load<M, E>::Ldab;
        if constexpr (M != Mode::Imm) t[base + 0x7] = Store<M, E>::Stab;
    }
}

// The unary columns of one row (0x4n..0x7n); columns 1, 2, 5 and B are
// illegal, E is JMP on the memory rows.
template <auto Where, bool E>
constexpr void UnaryRow(Table& t, std::size_t base) {
    using U = Unary<Where, E>;
    t[base + 0x0] = U::Neg;
    t[base + 0x3] = U::Com;
    t[base + 0x4] = U::Lsr;
    t[base + 0x6] = U::Ror;
    t[base + 0x7] = U::Asr;
    t[base + 0x8] = U::Asl;
    t[base + 0x9] = U::Rol;
    t[base + 0xA] = U::Dec;
    t[base + 0xC] = U::Inc;
    t[base + 0xD] = U::Tst;
    t[base + 0xF] = U::Clr;
}

// The A-side row of a memory mode: the accumulator columns, SUBD, CPX (or
// CPY after 0x18), JSR, LDS, STS.
template <Mode M, bool E>
constexpr void ASideMemoryRow(Table& t, std::size_t base, bool yPage) {
    AccumulatorRow<Acc::A, M, E>(t, base);
    t[base + 0x3] = Alu16<M, E>::Subd;
    t[base + 0xC] = yPage ? Alu16<M, E>::Cpy : Alu16<M, E>::Cpx;
    t[base + 0xD] = Jump<M, E>::Jsr;
    t[base + 0xE] = Load<M, E>::Lds;
    t[base + 0xF] = Store<M, E>::Sts;
}

// The B-side row of a memory mode: the accumulator columns, ADDD, LDD, STD,
// LDX/STX (LDY/STY after 0x18).
template <Mode M, bool E>
constexpr void BSideMemoryRow(Table& t, std::size_t base, bool yPage) {
    AccumulatorRow<Acc::B, M, E>(t, base);
    t[base + 0x3] = Alu16<M, E>::Addd;
    t[base + 0xC] = Load<M, E>::Ldd;
    t[base + 0xD] = Store<M, E>::Std;
    t[base + 0xE] = yPage ? Load<M, E>::Ldy : Load<M, E>::Ldx;
    t[base + 0xF] = yPage ? Store<M, E>::Sty : Store<M, E>::Stx;
}

template <bool E>
constexpr Table BuildTable() {
    Table t{};
    for (std::size_t i = 0; i < t.size(); ++i)
        t[i] = i < 256 ? IllegalOpcode : IllegalAfterPrefix;

    // Page 1.
    constexpr Handler kRow0[16] = {Test<E>, Nop<E>, Idiv<E>, Fdiv<E>, Lsrd<E>, Asld<E>,
                                   Tap<E>,  Tpa<E>, Inx<E>,  Dex<E>,  Clv<E>,  Sev<E>,
                                   Clc<E>,  Sec<E>, Cli<E>,  Sei<E>};
    constexpr Handler kRow1[16] = {Sba<E>,
                                   Cba<E>,
                                   BitOps<Mode::Dir, E>::Brset,
                                   BitOps<Mode::Dir, E>::Brclr,
                                   BitOps<Mode::Dir, E>::Bset,
                                   BitOps<Mode::Dir, E>::Bclr,
                                   Tab<E>,
                                   Tba<E>,
                                   PrefixPage2<E>,
                                   Daa<E>,
                                   PrefixPage3<E>,
                                   Aba<E>,
                                   BitOps<Mode::IndX, E>::Bset,
                                   BitOps<Mode::IndX, E>::Bclr,
                                   BitOps<Mode::IndX, E>::Brset,
                                   BitOps<Mode::IndX, E>::Brclr};
    constexpr Handler kRow2[16] = {Bra<E>, Brn<E>, Bhi<E>, Bls<E>, Bcc<E>, Bcs<E>, Bne<E>, Beq<E>,
                                   Bvc<E>, Bvs<E>, Bpl<E>, Bmi<E>, Bge<E>, Blt<E>, Bgt<E>, Ble<E>};
    constexpr Handler kRow3[16] = {Tsx<E>,  Ins<E>,  Pula<E>, Pulb<E>, Des<E>, Txs<E>,
                                   Psha<E>, Pshb<E>, Pulx<E>, Rts<E>,  Abx<E>, Rti,
                                   Pshx<E>, Mul<E>,  Wai,     Swi};
    for (std::size_t i = 0; i < 16; ++i) {
        t[0x00 + i] = kRow0[i];
        t[0x10 + i] = kRow1[i];
        t[0x20 + i] = kRow2[i];
        t[0x30 + i] = kRow3[i];
    }
    UnaryRow<Acc::A, E>(t, 0x40);
    UnaryRow<Acc::B, E>(t, 0x50);
    UnaryRow<Mode::IndX, E>(t, 0x60);
    UnaryRow<Mode::Ext, E>(t, 0x70);
    t[0x6E] = Jump<Mode::IndX, E>::Jmp;
    t[0x7E] = Jump<Mode::Ext, E>::Jmp;

    AccumulatorRow<Acc::A, Mode::Imm, E>(t, 0x80);
    t[0x83] = Alu16<Mode::Imm, E>::Subd;
    t[0x8C] = Alu16<Mode::Imm, E>::Cpx;
    t[0x8D] = Bsr<E>;
    t[0x8E] = Load<Mode::Imm, E>::Lds;
    t[0x8F] = Xgdx<E>;
    ASideMemoryRow<Mode::Dir, E>(t, 0x90, false);
    ASideMemoryRow<Mode::IndX, E>(t, 0xA0, false);
    ASideMemoryRow<Mode::Ext, E>(t, 0xB0, false);

    AccumulatorRow<Acc::B, Mode::Imm, E>(t, 0xC0);
    t[0xC3] = Alu16<Mode::Imm, E>::Addd;
    t[0xCC] = Load<Mode::Imm, E>::Ldd;
    t[0xCD] = PrefixPage4<E>;
    t[0xCE] = Load<Mode::Imm, E>::Ldx;
    t[0xCF] = Stop;
    BSideMemoryRow<Mode::Dir, E>(t, 0xD0, false);
    BSideMemoryRow<Mode::IndX, E>(t, 0xE0, false);
    BSideMemoryRow<Mode::Ext, E>(t, 0xF0, false);

    // Page 2: the Y twins.
    constexpr std::size_t p2 = 256;
    t[p2 + 0x08] = Iny<E>;
    t[p2 + 0x09] = Dey<E>;
    t[p2 + 0x1C] = BitOps<Mode::IndY, E>::Bset;
    t[p2 + 0x1D] = BitOps<Mode::IndY, E>::Bclr;
    t[p2 + 0x1E] = BitOps<Mode::IndY, E>::Brset;
    t[p2 + 0x1F] = BitOps<Mode::IndY, E>::Brclr;
    t[p2 + 0x30] = Tsy<E>;
    t[p2 + 0x35] = Tys<E>;
    t[p2 + 0x38] = Puly<E>;
    t[p2 + 0x3A] = Aby<E>;
    t[p2 + 0x3C] = Pshy<E>;
    UnaryRow<Mode::IndY, E>(t, p2 + 0x60);
    t[p2 + 0x6E] = Jump<Mode::IndY, E>::Jmp;
    t[p2 + 0x8C] = Alu16<Mode::Imm, E>::Cpy;
    t[p2 + 0x8F] = Xgdy<E>;
    t[p2 + 0x9C] = Alu16<Mode::Dir, E>::Cpy;
    ASideMemoryRow<Mode::IndY, E>(t, p2 + 0xA0, true);
    t[p2 + 0xBC] = Alu16<Mode::Ext, E>::Cpy;
    t[p2 + 0xCE] = Load<Mode::Imm, E>::Ldy;
    t[p2 + 0xDE] = Load<Mode::Dir, E>::Ldy;
    t[p2 + 0xDF] = Store<Mode::Dir, E>::Sty;
    BSideMemoryRow<Mode::IndY, E>(t, p2 + 0xE0, true);
    t[p2 + 0xFE] = Load<Mode::Ext, E>::Ldy;
    t[p2 + 0xFF] = Store<Mode::Ext, E>::Sty;

    // The interrupt source checks by PSEL.
    using namespace SourceCheck;
    using enum InterruptSource;
    constexpr Handler kSources[16] = {
        Source<TimerOverflow>,
        Source<PulseOverflow>,
        Source<PulseEdge>,
        Source<Spi>,
        Source<Sci>,
        Irq,
        IrqParallel,
        Source<RealTime>,
        Source<InputCapture1>,
        Source<InputCapture2>,
        Source<InputCapture3>,
        Source<OutputCompare1>,
        Source<OutputCompare2>,
        Source<OutputCompare3>,
        Source<OutputCompare4>,
        Source<OutputCompare5>,
    };
    for (std::size_t i = 0; i < 16; ++i)
        t[kSourceChecks + i] = kSources[i];
    return t;
}

}  // namespace

constexpr std::array<Handler, kHandlerCount> handlerTable = BuildTable<false>();
constexpr std::array<Handler, kHandlerCount> everyCycleHandlerTable = BuildTable<true>();
