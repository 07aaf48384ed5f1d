; Output compare 2 interrupts that arrive while the main program runs in a
; subroutine; the handler saves X and A and calls a routine of its own. The
; OC2 vector (0xFFE6) is set by the program.
        TCNT = 0x100e
        TOC2 = 0x1018
        TMSK1 = 0x1022
        TFLG1 = 0x1023
        PERIOD = 300
        ticks = 0x0040
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldd   #oc2_handler
        std   0xffe6
        clr   ticks
        ldd   TCNT
        addd  #PERIOD
        std   TOC2
        ldaa  #0x40
        staa  TFLG1           ; clear OC2F
        staa  TMSK1           ; enable OC2I
        cli
main:
        jsr   work
after_work:
        bra   main

work:
        ldab  #1
work_loop:
        incb
        bra   work_loop

oc2_handler:
        pshx
        psha
        ldd   TOC2
        addd  #PERIOD
        std   TOC2
        ldaa  #0x40
        staa  TFLG1
        jsr   tick
after_tick:
        pula
        pulx
        rti

tick:
        inc   ticks
        rts
