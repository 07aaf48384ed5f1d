; Scans a 4x4 keypad: rows on PC0-PC3 (outputs, one driven low at a time),
; columns on PC4-PC7 (inputs with pull-ups). The first key found is stored
; at 0x0000 as row * 4 + column, and the program stops there; 0xFF until
; then. Built for the "Brief Case" board.
        PORTC = 0x1003
        DDRC  = 0x1007
        key   = 0x0000
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldaa  #0x0f
        staa  DDRC
        ldaa  #0xff
        staa  key
again:
        clrb                    ; row index
        ldaa  #0xfe             ; row 0 low
row:
        staa  PORTC
        psha
        ldaa  PORTC
        anda  #0xf0
        cmpa  #0xf0
        bne   found
        pula
        sec
        rola                    ; the next row low
        incb
        cmpb  #4
        bne   row
        bra   again
found:
        lslb
        lslb                    ; row * 4
        lsra
        lsra
        lsra
        lsra
column:
        lsra
        bcc   got
        incb
        bra   column
got:
        stab  key
done:
        bra   done
