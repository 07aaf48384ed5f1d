; Interrupts that begin with an input from outside: a character the host
; sends to the serial port, a rising edge on PA2 (input capture 1), a rising
; edge on STRA (STAF with STAI, through IRQ's vector) and a falling edge on
; IRQ (edge-sensitive, the same handler). Each handler
; clears its flag and counts in RAM; the main loop, with I clear, never
; touches the register block.
        OPTION = 0x1039
        PIOC  = 0x1002
        PORTCL = 0x1005
        TCTL2 = 0x1021
        TMSK1 = 0x1022
        TFLG1 = 0x1023
        BAUD  = 0x102b
        SCCR2 = 0x102d
        SCSR  = 0x102e
        SCDR  = 0x102f
        counts = 0x0100         ; serial, capture, strobe or IRQ
        last  = 0x0110          ; the last character received
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldaa  #0x20
        staa  OPTION            ; IRQE, within the first 64 cycles
        ldd   #sci
        std   0xffd6
        ldd   #ic1
        std   0xffee
        ldd   #strobe
        std   0xfff2
        clr   counts
        clr   counts+1
        clr   counts+2
        clr   BAUD              ; the fastest rate
        ldaa  #0x24
        staa  SCCR2             ; receiver and its interrupt
        ldaa  #0x10
        staa  TCTL2             ; capture 1 on rising edges
        ldaa  #0x04
        staa  TFLG1
        staa  TMSK1
        ldaa  #0x42
        staa  PIOC              ; STAI, STAF on rising STRA edges
        cli
        ldx   #0
loop:
        inx
        iny
        bra   loop

sci:
        ldaa  SCSR
        ldaa  SCDR
        staa  last
        inc   counts
        rti
ic1:
        ldaa  #0x04
        staa  TFLG1
        inc   counts+1
        rti
strobe:
        ldaa  PIOC
        ldaa  PORTCL
        inc   counts+2
        rti
