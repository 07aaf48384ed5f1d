; Idles with IRQ and XIRQ unmasked. The IRQ handler stores 0x11 at 0x9000,
; the XIRQ handler 0x22; each then stays on a branch to itself.
        IRQVEC = 0xfff2
        XIRQVEC = 0xfff4
        .sect .text
        .globl _start
_start:
        lds   #0x01ff
        ldd   #irq_handler
        std   IRQVEC
        ldd   #xirq_handler
        std   XIRQVEC
        clr   0x9000
        tpa
        anda  #0xaf           ; clear X and I
        tap
idle:   bra   idle
irq_handler: ldaa #0x11
        staa  0x9000
irq_done: bra irq_done
xirq_handler: ldaa #0x22
        staa  0x9000
xirq_done: bra xirq_done
