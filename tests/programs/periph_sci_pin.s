; The serial receiver with nothing queued hears its pin, PD0/RxD: at 9615
; baud, wait for RDRF, keep SCSR at 0x9000 and SCDR at 0x9001, end at `done`.
        BAUD  = 0x102b
        SCCR2 = 0x102d
        SCSR  = 0x102e
        SCDR  = 0x102f
        .sect .text
        .globl _start
_start: lds   #0x01ff
        ldaa  #0x30
        staa  BAUD
        ldaa  #0x04           ; RE
        staa  SCCR2
wait:   ldaa  SCSR
        bita  #0x20           ; RDRF
        beq   wait
        staa  0x9000
        ldaa  SCDR
        staa  0x9001
done:   bra   done
