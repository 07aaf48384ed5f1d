; Counting loop for the control panel: `starts` counts how often the program
; was entered from reset, A counts the INCA instructions executed.
        starts = 0x9000
        .sect .text
        .globl _start
_start:
        inc   starts          ; 0x8000
        clra                  ; 0x8003
loop:                         ; 0x8004: 31 one-byte instructions
        .rept 31
        inca
        .endr
        bra   loop            ; 0x8023
