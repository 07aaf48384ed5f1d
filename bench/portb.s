; portb.s - a write to PORTB every 9 E-cycles, for what a value change dump
; of the pins costs a run (velmora-run --vcd, on "Brief Case" from C000):
; INCB 2, STAB PORTB 4, BRA 3.
        PORTB = 0x1004
        .sect .text
        .globl _start
_start:
        clrb
loop:
        incb
        stab  PORTB
        bra   loop
