; Every output of velmora-run at once: each turn of the loop shifts a byte
; out of the SPI (at E/2), hands it to the serial port when the transmitter
; is free (at E/16) and writes it to port B, then counts on.
        PORTB = 0x1004
        DDRD  = 0x1009
        SPCR  = 0x1028
        SPSR  = 0x1029
        SPDR  = 0x102a
        BAUD  = 0x102b
        SCCR2 = 0x102d
        SCSR  = 0x102e
        SCDR  = 0x102f
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldaa  #0x38
        staa  DDRD            ; SS, SCK and MOSI are outputs
        ldaa  #0x50
        staa  SPCR            ; SPE, MSTR, E/2
        clr   BAUD            ; the fastest rate
        ldaa  #0x08
        staa  SCCR2           ; TE
        clrb
loop:
        stab  SPDR            ; start a transfer
spi:    ldaa  SPSR
        bpl   spi             ; until SPIF
        ldaa  SPDR            ; clears SPIF
        ldaa  SCSR
        bpl   pins            ; the transmitter is busy
        stab  SCDR
pins:   stab  PORTB
        incb
        bra   loop
