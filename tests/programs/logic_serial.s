; For the logic analyzer: PA6's square wave from output compare 2 (its
; interrupt moves the compare 1000 E cycles on each time), a two-cycle STRB
; pulse for each PORTCL write in the pulsed output handshake, and on the
; serial port at 9615 baud, eight data bits: "Hi", a break, a carriage return,
; then nothing more.
        PIOC  = 0x1002
        PORTCL = 0x1005
        DDRC  = 0x1007
        TCNT  = 0x100e
        TOC2  = 0x1018
        TCTL1 = 0x1020
        TMSK1 = 0x1022
        TFLG1 = 0x1023
        BAUD  = 0x102b
        SCCR1 = 0x102c
        SCCR2 = 0x102d
        SCSR  = 0x102e
        SCDR  = 0x102f
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldd   #oc2_handler
        std   0xffe6
        ldaa  #0x1d           ; HNDS, OIN, PLS, INVB: a high pulse per PORTCL write
        staa  PIOC
        ldaa  #0xff
        staa  DDRC
        ldaa  #0x40
        staa  TCTL1           ; toggle PA6 on each compare 2
        ldd   TCNT
        addd  #1000
        std   TOC2
        ldaa  #0x40
        staa  TFLG1
        staa  TMSK1           ; OC2I
        ldaa  #0x30
        staa  BAUD
        clr   SCCR1
        ldaa  #0x0c           ; TE, RE
        staa  SCCR2
        cli
        ldx   #text
send:
        ldab  SCSR
        bitb  #0x80           ; TDRE
        beq   send
        ldaa  0,x
        inx
        cmpa  #0xff
        beq   done
        tsta
        beq   brk
        staa  SCDR
        staa  PORTCL          ; the strobe pulse
        bra   send
brk:
        ldab  SCSR
        bitb  #0x40           ; TC: the last frame has gone
        beq   brk
        ldaa  #0x0d           ; TE, RE, SBK
        staa  SCCR2
        ldy   #400            ; about 2800 cycles of break
hold:
        dey
        bne   hold
        ldaa  #0x0c
        staa  SCCR2
        bra   send
done:
        bra   done

oc2_handler:
        ldd   TOC2
        addd  #1000
        std   TOC2
        ldaa  #0x40
        staa  TFLG1
        rti

text:
        .ascii "Hi"
        .byte 0, 0x0d, 0xff
