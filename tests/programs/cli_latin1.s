; A symbol whose name is not UTF-8: the byte 0xE9 (Latin-1 e acute) ends
; it, as an old Latin-1 source file spells it. The program ends on a branch
; to itself at that symbol.
        .sect .text
        .globl _start
_start: nop
café:  bra   café
