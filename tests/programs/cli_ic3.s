; Input capture 3 on PA0, rising edges: waits for the capture flag, then
; keeps the captured TCNT value from TIC3 at 0x9000.
        REGS = 0x1000
        TIC3 = 0x1014
        TCTL2 = 0x1021
        TFLG1 = 0x1023
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldx   #REGS
        ldd   #0
        std   0x9000
        ldaa  #0x01
        staa  TCTL2           ; EDG3B:EDG3A = 01: capture on a rising edge
        staa  TFLG1           ; clear IC3F
wait:   brclr 0x23,x,#0x01,wait
        ldd   TIC3
        std   0x9000
done:   bra   done
