; Output compare 2 toggles PA6 every 1000 E cycles; the program only moves
; TOC2 on by 1000 after each match.
        REGS = 0x1000
        TCNT = 0x100e
        TOC2 = 0x1018
        TCTL1 = 0x1020
        TFLG1 = 0x1023
        PERIOD = 1000
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldx   #REGS
        ldaa  #0x40
        staa  TCTL1           ; OM2:OL2 = 01: toggle PA6 on a match
        ldd   TCNT
        addd  #PERIOD
        std   TOC2
        ldaa  #0x40
        staa  TFLG1           ; clear OC2F
wait:   brclr 0x23,x,#0x40,wait
        ldd   TOC2
        addd  #PERIOD
        std   TOC2
        ldaa  #0x40
        staa  TFLG1
        bra   wait
