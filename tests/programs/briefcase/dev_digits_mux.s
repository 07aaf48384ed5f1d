; Four multiplexed seven-segment digits: segments a-g and the point on
; PB0-PB7, digit selects on PD2 (leftmost) to PD5, all active high. The
; program counts in BCD, one count per scan of the four digits, up to 0250,
; and then goes on showing it. Each digit is blanked before the next is
; selected. Built for the "Brief Case" board.
        PORTB = 0x1004
        PORTD = 0x1008
        DDRD  = 0x1009
        count = 0x0000          ; two BCD bytes, the high one first
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldaa  #0x3c
        staa  DDRD
        clr   count
        clr   count+1
scan:
        ldaa  count
        lsra
        lsra
        lsra
        lsra
        ldab  #0x04
        jsr   show
        ldaa  count
        anda  #0x0f
        ldab  #0x08
        jsr   show
        ldaa  count+1
        lsra
        lsra
        lsra
        lsra
        ldab  #0x10
        jsr   show
        ldaa  count+1
        anda  #0x0f
        ldab  #0x20
        jsr   show
        ldaa  count+1
        cmpa  #0x50
        bne   up
        ldaa  count
        cmpa  #0x02
        beq   scan
up:
        ldaa  count+1
        adda  #1
        daa
        staa  count+1
        ldaa  count
        adca  #0
        daa
        staa  count
        bra   scan

; Digit A (0-9) on the digit whose select bit is B, for 0.75 ms.
show:
        pshb
        tab
        ldx   #segments
        abx
        ldaa  0,x
        pulb
        clr   PORTD
        staa  PORTB
        stab  PORTD
        ldx   #250
wait:
        dex
        bne   wait
        rts

segments:
        .byte 0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f
