; A loop of instructions with short and long cycle counts that reads the
; timer now and then, with interrupts masked.
        TCNT  = 0x100e
        TFLG1 = 0x1023
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        sei
loop:
        nop
        ldaa  #0x12
        ldab  #0x34
        mul
        ldx   #0x0007
        idiv
        ldd   TCNT
        std   0x0100
        ldaa  TFLG1
        staa  0x0102
        inc   0x0103
        bra   loop
