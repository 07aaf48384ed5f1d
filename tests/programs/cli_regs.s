; Known register and memory contents for the runner's reports: ends on a
; branch to itself at `done` with A:B = 0xA55A, X = 0x1234, Y = 0x5678,
; SP = 0x01F0 and "HI" at 0x9000.
        .sect .text
        .globl _start
_start:
        lds   #0x01f0         ; 3 cycles
        ldx   #0x1234         ; 3
        ldy   #0x5678         ; 4
        ldd   #0x4849         ; 3
        std   0x9000          ; 5
        ldd   #0xa55a         ; 3
done:   bra   done            ; 3
