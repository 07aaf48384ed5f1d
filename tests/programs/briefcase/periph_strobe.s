; Simple strobe mode on the "Brief Case" board: each rising edge of STRA
; latches port C into PORTCL and sets STAF; the STAI interrupt's handler
; reads PIOC, then PORTCL (which clears STAF), and keeps the byte.
        PIOC   = 0x1002
        PORTCL = 0x1005
        count  = 0x0100
        bytes  = 0x0101
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldd   #handler
        std   0xfff2          ; IRQ's vector, shared with the parallel I/O
        clr   count
        ldaa  #0x43           ; STAI, EGA (rising edges), INVB
        staa  PIOC
        cli
idle:   ldaa  count
        cmpa  #3
        blo   idle
done:   bra   done
handler:
        ldaa  PIOC            ; STAF set: the first step of clearing it
        ldab  PORTCL          ; the second, and the latched byte
        ldx   #bytes
        pshb
        ldab  count
        abx
        pulb
        stab  0,x
        inc   count
        rti
