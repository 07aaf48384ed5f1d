; Arithmetic to a known state: a four-byte BCD addition with ADCA and DAA,
; MUL, IDIV and FDIV, and a table sum in a subroutine that saves Y.
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ; n1 := n1 + n2 in BCD, least significant byte first
        ldx   #n1+3
        ldy   #n2+3
        ldab  #4
        clc
bcd:
        ldaa  0,x
        adca  0,y
        daa
        staa  0,x
        dex
        dey
        decb
        bne   bcd
        ldaa  #0
        adca  #0
        staa  carry
        ; 200 x 150 = 30000, then 30000 / 7 and 1 / 3 as a binary fraction
        ldaa  #200
        ldab  #150
        mul
        std   prod
        ldx   #7
        idiv
        stx   quot
        std   rem
        ldd   #1
        ldx   #3
        fdiv
        stx   frac
        ; sum of a word table in a subroutine
        ldy   #0x1234
        ldx   #table
        ldab  #5
        bsr   sumtab
        std   total
        sty   ysave
done:   bra   done

; D = sum of B words at X (B > 0); Y is kept.
sumtab:
        pshy
        clra
        xgdy            ; Y = count
        ldd   #0
sum1:
        addd  0,x
        inx
        inx
        dey
        bne   sum1
        puly
        rts

n1:     .byte 0x12, 0x34, 0x56, 0x78
n2:     .byte 0x87, 0x65, 0x43, 0x29
table:  .word 1000, 2000, 3000, 4000, 0xF000
carry:  .byte 0
prod:   .word 0
quot:   .word 0
rem:    .word 0
frac:   .word 0
total:  .word 0
ysave:  .word 0
