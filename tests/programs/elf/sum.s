; Adds the four bytes of a table into A, stores the sum through a
; subroutine and stops on a branch to itself at `done`.
        .sect .text
        .globl main
main:   lds   #0x01f0
        ldx   #table
        clra
        ldab  #4
loop:   adda  0,x
        inx
        decb
        bne   loop
        jsr   store
done:   bra   done
store:  staa  0x0040
        rts

        .sect .rodata
table:  .byte 1, 2, 3, 4
