; A 16x2 character LCD on port C in 4-bit mode: RS on PC0, R/W on PC1, E on
; PC2, D4-D7 on PC4-PC7. The program initialises it by instruction (three
; 0x3 nibbles, then 0x2), then polls the busy flag before every transfer,
; defines user character 0 (a heart) and prints two lines, the second
; ending with the heart. Built for the "Brief Case" board.
        PORTC = 0x1003
        DDRC  = 0x1007
        RS    = 0x01
        RW    = 0x02
        E     = 0x04
        rs    = 0x0000          ; RS for the next transfer
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldaa  #0xff
        staa  DDRC
        clr   PORTC
        ldaa  #20               ; more than 15 ms after power-on
        jsr   wait_ms
        clr   rs
        ldaa  #0x30
        jsr   nibble
        ldaa  #5
        jsr   wait_ms
        ldaa  #0x30
        jsr   nibble
        ldaa  #1
        jsr   wait_ms
        ldaa  #0x30
        jsr   nibble
        ldaa  #1
        jsr   wait_ms
        ldaa  #0x20             ; four data lines from here on
        jsr   nibble
        ldaa  #0x28             ; two lines, 5x8 dots
        jsr   command
        ldaa  #0x0e             ; display and cursor on
        jsr   command
        ldaa  #0x01             ; clear
        jsr   command
        ldaa  #0x06             ; increment, no shift
        jsr   command
        ldaa  #0x40             ; CGRAM address 0: character 0
        jsr   command
        ldx   #heart
        ldab  #8
glyph:
        ldaa  0,x
        pshb
        jsr   data
        pulb
        inx
        decb
        bne   glyph
        ldaa  #0x80             ; DDRAM 0x00: line 1
        jsr   command
        ldx   #line1
        jsr   puts
        ldaa  #0xc0             ; DDRAM 0x40: line 2
        jsr   command
        ldx   #line2
        jsr   puts
        clra                    ; user character 0
        jsr   data
done:
        bra   done

; A instruction byte / data byte, after the busy flag has cleared.
command:
        psha
        jsr   busy
        pula
        clr   rs
        bra   send
data:
        psha
        jsr   busy
        pula
        ldab  #RS
        stab  rs
send:
        psha
        jsr   nibble
        pula
        asla
        asla
        asla
        asla
        jsr   nibble
        rts

; The high nibble of A on D7-D4 with one E pulse.
nibble:
        anda  #0xf0
        oraa  rs
        staa  PORTC
        oraa  #E
        staa  PORTC
        anda  #0xfb
        staa  PORTC
        rts

; Reads the busy flag and address (two nibbles) until BF is 0.
busy:
        ldaa  #0x0f
        staa  DDRC
bwait:
        ldaa  #RW
        staa  PORTC
        oraa  #E
        staa  PORTC
        ldab  PORTC             ; BF on D7
        anda  #0xfb
        staa  PORTC
        oraa  #E
        staa  PORTC
        anda  #0xfb
        staa  PORTC
        tstb
        bmi   bwait
        ldaa  #0xff
        staa  DDRC
        rts

puts:
        ldaa  0,x
        beq   pdone
        jsr   data
        inx
        bra   puts
pdone:
        rts

; A milliseconds (2000 E cycles each).
wait_ms:
        ldx   #333
w1:
        dex
        bne   w1
        deca
        bne   wait_ms
        rts

heart:
        .byte 0x00, 0x0a, 0x1f, 0x1f, 0x0e, 0x04, 0x00, 0x00
line1:
        .asciz "Hello, world!"
line2:
        .asciz "Velmora "
