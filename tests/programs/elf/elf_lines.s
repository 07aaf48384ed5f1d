; A compiled-style program: each source line of lines.c is several
; instructions, and the line table has one row per line.
        .file 1 "lines.c"
        .sect .text
        .globl main
main:
        .loc 1 3
        lds   #0x01f0
        ldaa  #2
        .loc 1 4
loop:   ldab  #1
        sba
        bne   loop
        .loc 1 7
done:   bra   done
