; A slow reader at 9615 baud: after each byte it spends about three frame
; times (900 x 7 cycles) before it looks at the receiver again. It keeps the
; SCSR it saw with each byte from 0x9000 on, the bytes from 0x9010 on and
; their count at 0x9020, and ends at `done` after three.
        BAUD  = 0x102b
        SCCR2 = 0x102d
        SCSR  = 0x102e
        SCDR  = 0x102f
        count = 0x9020
        .sect .text
        .globl _start
_start: lds   #0x01ff
        ldx   #0x9000
        clr   count
        ldaa  #0x30
        staa  BAUD
        ldaa  #0x04           ; RE
        staa  SCCR2
next:   ldaa  SCSR
        bita  #0x20           ; RDRF
        beq   next
        staa  0,x
        ldab  SCDR
        stab  0x10,x
        inx
        inc   count
        ldaa  count
        cmpa  #3
        beq   done
        ldy   #900
delay:  dey
        bne   delay
        bra   next
done:   bra   done
