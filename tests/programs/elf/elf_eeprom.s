; A program linked into the EEPROM (0xB600-0xB7FF): a loader must program it
; there, so that it runs from the EEPROM and finds its table. The run ends on
; a branch to itself at `done` with A = 0x5A, B = 0xA5.
        .sect .text
        .globl _start
_start: ldaa  table
        ldab  table+1
done:   bra   done
table:  .byte 0x5a, 0xa5
