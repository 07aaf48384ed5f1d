; STOP's wake-up and the oscillator delay: with PE0 high the program clears
; OPTION.DLY in its first 64 cycles (a stable external clock needs no start-up
; delay). It then stops with X and I set; XIRQ going low wakes it and it goes
; on after STOP to `done`.
        OPTION = 0x1039
        PORTE  = 0x100a
        .sect .text
        .globl _start
_start: ldaa  PORTE
        bita  #0x01
        beq   keep
        ldaa  OPTION
        anda  #0xef           ; DLY clear
        staa  OPTION
keep:   ldaa  #0x50           ; S clear, X and I set
        tap
        nop
        stop
done:   bra   done
