; Shows "HC11" on the four-character display: position on PC1:PC0, code on
; PORTB, with PIOC cleared so that each PORTB write drives STRB low. Built
; for the "Brief Case" board, whose RAM starts at 0xC000.
        PIOC  = 0x1002
        PORTC = 0x1003
        PORTB = 0x1004
        DDRC  = 0x1007
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        clr   PIOC
        ldaa  #0xff
        staa  DDRC
        ldx   #text
        ldaa  #3              ; leftmost position first
next:
        staa  PORTC
        ldab  0,x
        stab  PORTB
        inx
        deca
        bpl   next
done:
        bra   done
text:
        .ascii "HC11"
