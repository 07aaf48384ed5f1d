; Counts for ever: a byte counter in internal RAM, its value on port B,
; a word counter in X and a subroutine call each time round.
        PORTB = 0x1004
        count = 0x0010
        total = 0x0012
        .sect .text
        .globl _start
_start:
        lds   #0x00ff
        clr   count
        ldx   #0
loop:
        inc   count
        ldaa  count
        staa  PORTB
        inx
        stx   total
        bsr   pause
        bra   loop

pause:
        ldab  #3
again:
        decb
        bne   again
        rts
