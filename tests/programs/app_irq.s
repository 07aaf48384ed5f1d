; IRQ (edge-sensitive, OPTION's IRQE) and XIRQ counted by their handlers
; while the main program idles.
        OPTION = 0x1039
        count = 0x9000
        xcount = 0x9001
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldaa  #0x20
        staa  OPTION          ; IRQE: IRQ reacts to falling edges
        ldd   #irq_handler
        std   0xfff2
        ldd   #xirq_handler
        std   0xfff4
        clr   count
        clr   xcount
        tpa
        anda  #0xaf           ; clear X and I
        tap
idle:
        bra   idle
irq_handler:
        inc   count
        rti
xirq_handler:
        inc   xcount
        rti
