; Waiting for interrupts: output compare 2 wakes WAI three times, 1000 cycles
; apart; a delay loop with a known cycle count runs in between.
        TCNT  = 0x100e
        TOC2  = 0x1018
        TMSK1 = 0x1022
        TFLG1 = 0x1023
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldd   #oc2_handler
        std   0xffe6
        clr   wakes
        ldaa  #0x40
        staa  TFLG1           ; clear a stale OC2 flag
        staa  TMSK1           ; OC2 interrupt on
        ldd   TCNT
        addd  #1000
        std   TOC2
        cli
again:
        wai
        ldaa  wakes
        cmpa  #3
        bne   again
        sei
        ldx   #100
delay:
        dex
        bne   delay
done:   bra   done

oc2_handler:
        ldd   TOC2
        addd  #1000
        std   TOC2
        ldaa  #0x40
        staa  TFLG1
        inc   wakes
        rti

wakes:  .byte 0
