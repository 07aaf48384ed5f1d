; Output compare 2 interrupt: PA6 toggles every 1000 E cycles, five times,
; then the program parks at done.
        TCNT  = 0x100e
        TOC2  = 0x1018
        TCTL1 = 0x1020
        TMSK1 = 0x1022
        TFLG1 = 0x1023
        count = 0x0100
        period = 1000
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldd   #oc2_handler
        std   0xffe6
        clr   count
        ldaa  #0x40
        staa  TCTL1           ; OC2 toggles PA6
        ldd   TCNT
        addd  #period
        std   TOC2
        ldaa  #0x40
        staa  TFLG1           ; no stale OC2F
        staa  TMSK1           ; OC2 interrupt on
        cli
wait:
        ldaa  count
        cmpa  #5
        blo   wait
        sei
done:
        bra   done
oc2_handler:
        ldd   TOC2
        addd  #period
        std   TOC2
        ldaa  #0x40
        staa  TFLG1           ; clear OC2F
        inc   count
        rti
