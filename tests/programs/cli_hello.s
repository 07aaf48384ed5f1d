; Serial texts for the runner, at 9615 baud: from _start the program sends
; "Hello, HC11" and CR LF, from `failing` it sends "FAIL" and CR LF; either
; way it ends on a branch to itself at `done` as soon as it has handed its
; last byte to SCDR, with the last two characters still to go out.
        BAUD  = 0x102b
        SCCR1 = 0x102c
        SCCR2 = 0x102d
        SCSR  = 0x102e
        SCDR  = 0x102f
        .sect .text
        .globl _start
_start: ldx   #hello
        bra   send
        .globl failing
failing: ldx  #fail
send:   lds   #0x01ff
        ldaa  #0x30
        staa  BAUD
        clr   SCCR1
        ldaa  #0x08           ; TE
        staa  SCCR2
next:   ldaa  0,x
        beq   done
wait_tdre: ldab SCSR
        bitb  #0x80
        beq   wait_tdre
        staa  SCDR
        inx
        bra   next

        ; the end
done:   bra   done

hello:  .asciz "Hello, HC11\r\n"
fail:   .asciz "FAIL\r\n"
