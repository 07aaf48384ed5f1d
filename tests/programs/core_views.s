; Every unit of the register block busy at once, with the reads whose order
; matters: the serial port's and the SPI's flag-clearing sequences, the
; parallel I/O's STAF clearing, the timer's counter in halves and whole, an
; output compare interrupt, the A/D converter scanning. The test host feeds
; the serial port and drives STRA. Results go to 0x0100 and up.
        REGS  = 0x1000
        PIOC  = 0x1002
        PORTCL = 0x1005
        DDRD  = 0x1009
        TCNT  = 0x100e
        TOC2  = 0x1018
        TMSK1 = 0x1022
        TFLG1 = 0x1023
        SPCR  = 0x1028
        SPSR  = 0x1029
        SPDR  = 0x102a
        BAUD  = 0x102b
        SCCR2 = 0x102d
        SCSR  = 0x102e
        SCDR  = 0x102f
        ADCTL = 0x1030
        ADR1  = 0x1031
        OPTION = 0x1039
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldx   #oc2
        stx   0xffe6
        ldaa  #0x80
        staa  OPTION            ; ADPU
        ldaa  #0x20
        staa  ADCTL             ; scan AN0-AN3
        clr   BAUD              ; 16-cycle bits
        ldaa  #0x0c
        staa  SCCR2             ; TE, RE
        ldaa  #0x38
        staa  DDRD              ; SS, SCK, MOSI out
        ldaa  #0x50
        staa  SPCR              ; master at E/2
        ldd   TCNT
        addd  #300
        std   TOC2
        ldaa  #0x40
        staa  TMSK1             ; OC2I
        cli
        ldy   #0x0140
loop:
        ; Transmit when TDRE shows; SCSR's read arms whatever it saw set.
        ldab  SCSR
        stab  0x0100
        bitb  #0x80
        beq   notx
        ldaa  0x0101
        staa  SCDR
        inc   0x0101
notx:
        ; Every other pass SCDR is read with no SCSR read of its own just
        ; before: only what the last SCSR read saw is cleared.
        inc   0x0102
        ldaa  0x0102
        bita  #1
        beq   even
        ldaa  SCSR
even:
        ldaa  SCDR
        staa  0,y
        iny
        cpy   #0x01c0
        bne   keep
        ldy   #0x0140
keep:
        ; SPI: SPSR read only every fourth pass, SPDR read and written every
        ; pass, twice (the second write, while the transfer runs, collides).
        ldaa  0x0102
        bita  #3
        bne   nospsr
        ldaa  SPSR
        staa  0x0103
nospsr:
        ldaa  SPDR
        staa  0x0104
        ldaa  0x0102
        staa  SPDR
        staa  SPDR              ; collides
        ldaa  SPSR
        staa  0x0105
        ; Parallel I/O: PIOC then PORTCL clears STAF.
        ldaa  PIOC
        staa  0x0106
        ldaa  PORTCL
        staa  0x0107
        ; The counter in halves and whole.
        ldaa  TCNT
        ldab  TCNT+1
        std   0x0108
        ldd   TCNT
        std   0x010a
        ldaa  ADR1
        staa  0x010c
        ldaa  TFLG1
        staa  0x010d
        bra   loop

oc2:
        ldaa  #0x40
        staa  TFLG1
        ldd   TOC2
        addd  #300
        std   TOC2
        inc   0x010e
        rti
