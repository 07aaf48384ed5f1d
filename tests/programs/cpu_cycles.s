; A program with a known cycle count from reset to its final loop:
; 3 + 3 + 1000 x 6 + 4 + 10 x (6 + 14 + 4 + 3) = 6280.
        .sect .text
        .globl _start
_start:
        lds   #0x01ff         ; 3
        ldx   #1000           ; 3
loop:
        dex                   ; 3
        bne   loop            ; 3
        ldy   #10             ; 4
loop2:
        bsr   sub             ; 6
        dey                   ; 4
        bne   loop2           ; 3
done:   bra   done

sub:
        pshx                  ; 4
        pulx                  ; 5
        rts                   ; 5
