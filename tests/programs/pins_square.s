; A square wave on PA6 from output compare 2: the pin toggles every 1000 E
; cycles, so it is high for 1000 and low for 1000.
        TCNT  = 0x100e
        TOC2  = 0x1018
        TCTL1 = 0x1020
        TFLG1 = 0x1023
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldaa  #0x40
        staa  TCTL1           ; OM2:OL2 = 01: toggle PA6 on each compare
        ldd   TCNT
        addd  #1000
        std   TOC2
        ldaa  #0x40
        staa  TFLG1           ; clear OC2F
wait:
        ldaa  TFLG1
        anda  #0x40
        beq   wait
        ldd   TOC2
        addd  #1000
        std   TOC2            ; next compare 1000 cycles after this one
        ldaa  #0x40
        staa  TFLG1
        bra   wait
