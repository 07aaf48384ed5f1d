; For a chip with two serial ports (tests/core/ChipDescriptionTest.cpp):
; the first at 0x1028, polled, the second at 0x1030, by its receive
; interrupt at 0xFFD8. Each byte one port receives goes out through the
; other; 0x0100 counts the second port's interrupts.
        SCI0  = 0x1028          ; BAUD, SCCR1, SCCR2, SCSR, SCDR
        SCI1  = 0x1030
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldx   #isr1
        stx   0xffd8
        clr   0x0100
        clr   SCI0              ; 16-cycle bits
        clr   SCI1
        ldaa  #0x0c
        staa  SCI0+2            ; TE, RE
        ldaa  #0x2c
        staa  SCI1+2            ; TE, RE, RIE
        cli
loop:
        ldab  SCI0+3
        bitb  #0x20             ; RDRF
        beq   loop
        ldaa  SCI0+4
        ldx   #SCI1
        bsr   send
        bra   loop

isr1:
        ldab  SCI1+3
        ldaa  SCI1+4
        inc   0x0100
        ldx   #SCI0
        bsr   send
        rti

; A out through the port at X, once TDRE shows.
send:
        brclr 3,x #0x80 send
        staa  4,x
        rts
