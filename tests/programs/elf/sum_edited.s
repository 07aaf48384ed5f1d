; sum.s reassembled with one more instruction: every label from `loop` on
; is one byte higher.
        .sect .text
        .globl main
main:   lds   #0x01f0
        ldx   #table
        clra
        nop                 ; one more byte: every label after it moves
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
