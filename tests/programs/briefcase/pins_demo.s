; Drives every pin window at once on the "Brief Case" board: "HC11" on the
; display, then PIOC's INVB set so that later PORTB writes leave the display
; alone; a square wave on PA6 from output compare 2 (1000 cycles high, 1000
; low); a counter on PORTB and its upper nibble on PORTC, stepped at every
; compare.
        PIOC  = 0x1002
        PORTC = 0x1003
        PORTB = 0x1004
        DDRC  = 0x1007
        TCNT  = 0x100e
        TOC2  = 0x1018
        TCTL1 = 0x1020
        TFLG1 = 0x1023
        count = 0x0100
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        clr   PIOC
        ldaa  #0xff
        staa  DDRC
        ldx   #text
        ldaa  #3
show:
        staa  PORTC
        ldab  0,x
        stab  PORTB
        inx
        deca
        bpl   show
        ldaa  #0x01
        staa  PIOC            ; INVB: PORTB writes now drive STRB high
        ldaa  #0x40
        staa  TCTL1           ; toggle PA6 on each compare 2
        ldd   TCNT
        addd  #1000
        std   TOC2
        ldaa  #0x40
        staa  TFLG1
        clr   count
wait:
        ldaa  TFLG1
        anda  #0x40
        beq   wait
        ldaa  #0x40
        staa  TFLG1
        ldd   TOC2
        addd  #1000
        std   TOC2
        inc   count
        ldab  count
        stab  PORTB
        lsrb
        lsrb
        lsrb
        lsrb
        stab  PORTC
        bra   wait
text:
        .ascii "HC11"
