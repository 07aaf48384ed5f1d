; A clock-monitor reset loop: with CME set, STOP halts the E clock, the
; clock monitor resets the chip through 0xFFFC, and the program starts over.
; Each reset is counted at 0x9000.
        OPTION = 0x1039
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldd   #again
        std   0xfffc          ; the clock monitor vector
        clr   0x9000
again:  inc   0x9000
        ldaa  #0x08
        staa  OPTION          ; CME
        clra
        tap                   ; S clear: STOP stops
        stop
