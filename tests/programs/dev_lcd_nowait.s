; An 8-bit character LCD on the expanded bus: instructions at 0x6000, data
; at 0x6001 (RS is address line A0). After the clear (1.52 ms) the program
; writes an X at once, which the busy module loses, then waits and writes OK,
; and reads the address counter into 0x0000. Built for "Rug Warrior
; Expanded" (program and RAM from 0x8000).
        LCD_CMD  = 0x6000
        LCD_DATA = 0x6001
        result   = 0x0000
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldaa  #20
        jsr   wait_ms
        ldaa  #0x38             ; 8 data lines, two lines
        staa  LCD_CMD
        ldaa  #1
        jsr   wait_ms
        ldaa  #0x0c             ; display on
        staa  LCD_CMD
        ldaa  #1
        jsr   wait_ms
        ldaa  #0x01             ; clear
        staa  LCD_CMD
        ldaa  #'X'              ; no wait: lost
        staa  LCD_DATA
        ldaa  #2
        jsr   wait_ms
        ldaa  #'O'
        staa  LCD_DATA
        ldaa  #1
        jsr   wait_ms
        ldaa  #'K'
        staa  LCD_DATA
        ldaa  #1
        jsr   wait_ms
        ldaa  LCD_CMD           ; busy flag and address counter
        staa  result
done:
        bra   done

wait_ms:
        ldx   #333
w1:
        dex
        bne   w1
        deca
        bne   wait_ms
        rts
