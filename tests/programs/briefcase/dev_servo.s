; A servo pulse on PA6 from output compare 2 in toggle mode: high for
; 3000 E cycles (1.5 ms), low for 37000 (18.5 ms), 50 Hz. The program
; polls OC2F and moves TOC2 on by the next width each time. Built for the
; "Brief Case" board.
        TCNT  = 0x100e
        TOC2  = 0x1018
        TCTL1 = 0x1020
        TFLG1 = 0x1023
        width = 0x0000
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldd   #3000
        std   width
        ldaa  #0x40             ; OM2:OL2 = 01, toggle PA6
        staa  TCTL1
        ldd   TCNT
        addd  #100
        std   TOC2
        ldaa  #0x40
        staa  TFLG1
loop:
        ldaa  TFLG1
        bita  #0x40
        beq   loop
        ldaa  #0x40
        staa  TFLG1
        ldd   TOC2
        addd  width
        std   TOC2
        ldd   #40000
        subd  width
        std   width
        bra   loop
