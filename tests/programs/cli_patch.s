; Code that changes itself: the first pass runs NOP at `patch`, then stores
; CLRA's opcode there, so the second pass runs CLRA at the same address.
        .sect .text
        .globl _start
_start: ldx   #2
pass:
patch:  nop
        ldaa  #0x4f           ; CLRA
        staa  patch
        dex
        bne   pass
done:   bra   done
